#pragma once
// A view onto content larger than it: dragging moves the content (a rect transform under the
// viewport) along the enabled axes. Past its ends the content stops (clamped), stretches and
// springs back over `elasticity` seconds (elastic), or goes anywhere (unrestricted). Released,
// it coasts: each frame the velocity is multiplied by decelerationRate to the power of the frame
// time, and stops below 1 unit a second. It moves in late update on unscaled time, so it coasts
// while the game is paused at time scale 0.
//
// The normalized position is 0 at the left or bottom end, 1 at the right or top end, and 0 when
// the content fits the view. Scrollbars show the visible share as their size and the position as
// their value, and setting their value scrolls. Other components on the scroll view's object hear
// the same drag begin, drag and drag end events the scroll view handles.

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class Scrollbar;

class ScrollView : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  ScrollView() = default;
  ScrollView(const ScrollView& other);

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The rectangle the content is seen through; without one, the scroll view's own.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  ScrollView::MovementType GetMovementType() const { return movementType_; }
  void SetMovementType(ScrollView::MovementType type) { movementType_ = type; }
  // Seconds the content takes to spring back (0.1 by default).
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float seconds);
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // The share of the velocity kept after one second; a rate outside [0, 1) stops the coasting.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
  Scrollbar* HorizontalScrollbar() const { return horizontalBar_.Get(); }
  void SetHorizontalScrollbar(Scrollbar* bar);
  Scrollbar* VerticalScrollbar() const { return verticalBar_.Get(); }
  void SetVerticalScrollbar(Scrollbar* bar);

  // Units a second, in the viewport's space.
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(const Vector2& velocity);
  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  void SetNormalizedPosition(const Vector2& position);
  float HorizontalNormalizedPosition() const { return NormalizedOn(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
  float VerticalNormalizedPosition() const { return NormalizedOn(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }
  void StopMovement() { velocity_ = {0, 0}; }
  bool Dragging() const { return dragging_; }

  // Raised with the normalized position whenever the content moved.
  Event<ScrollView, Vector2> ValueChanged;

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds2 {
    Vector2 min, max;
    Vector2 Size() const { return max - min; }
  };
  Bounds2 ViewBounds() const;
  // The content's rectangle in the viewport's space, widened to the view where it is smaller.
  Bounds2 ContentBounds() const;
  // How far the content, moved by `delta`, would have to move back inside the view.
  Vector2 Offset(const Vector2& delta) const;
  bool PointInViewport(const Vector2& screenPoint, Vector2& local) const;
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(int axis, float value);
  void MoveContent(Vector2 anchored);
  void UpdateScrollbars();
  void ConnectBar(Scrollbar* bar, int axis);

  Handle<RectTransform> content_;
  Handle<RectTransform> viewport_;
  Handle<Scrollbar> horizontalBar_, verticalBar_;
  ScopedConnection horizontalBarChanged_, verticalBarChanged_;
  bool horizontal_ = true;
  bool vertical_ = true;
  ScrollView::MovementType movementType_ = ScrollView::MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
  bool updatingBars_ = false;
};

}  // namespace Engine
