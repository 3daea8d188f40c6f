/*
 * Turns drags, scrollbar values and leftover velocity into positions for the content. Every such
 * move ends in MoveContent, which holds disabled axes still, refreshes the scrollbars and raises
 * ValueChanged only after a real change. Limits are measured in the viewport's space, where Offset
 * compares the content's box with the view's. OnBeginDrag must record the start points before
 * OnDrag can act; LateUpdate measures velocity while dragging and afterwards coasts or springs
 * back with it. Distances in the viewport's space are added directly to the anchored position, so
 * both need the same scale and orientation.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace Engine {

namespace {

float& On(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float On(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target`, reaching it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A cheap approximation of exp(-x): at x = 1 it gives 1 / 2.715, about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Holds for a step past the target from either side; the content then lands on it instead of
  // swinging through.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

// How far a drag past the end stretches the content: less the further it goes, never the view's size.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // With 100 past the end of a 200 long view this is (1 - 1 / 1.275) * 200, about 43, with the
  // sign of `overStretching`.
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Scrollbars, their connections and the motion state are left out: the connected callbacks hold
// the source's `this`, and a copy starts at rest.
ScrollView::ScrollView(const ScrollView& other)
    : UIBehaviour(other),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movementType_(other.movementType_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_) {}

RectTransform* ScrollView::Viewport() const {
  if (RectTransform* viewport = viewport_.Get()) return viewport;
  return GetRectTransform();
}

void ScrollView::SetElasticity(float seconds) {
  if (std::isfinite(seconds)) elasticity_ = std::max(0.0f, seconds);
}

void ScrollView::SetVelocity(const Vector2& velocity) {
  if (Finite(velocity)) velocity_ = velocity;
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* bar) {
  horizontalBar_ = bar;
  ConnectBar(bar, 0);
}

void ScrollView::SetVerticalScrollbar(Scrollbar* bar) {
  verticalBar_ = bar;
  ConnectBar(bar, 1);
}

void ScrollView::ConnectBar(Scrollbar* bar, int axis) {
  ScopedConnection& connection = axis == 0 ? horizontalBarChanged_ : verticalBarChanged_;
  connection = ScopedConnection();
  if (!bar) return;
  connection = bar->ValueChanged.Connect([this, axis](float value) {
    // UpdateScrollbars sets the bars itself; without the flag a change it causes would come back
    // as a scroll request and move the content again.
    if (!updatingBars_) SetNormalizedOn(axis, value);
  });
  UpdateScrollbars();
}

ScrollView::Bounds2 ScrollView::ViewBounds() const {
  const RectTransform* viewport = Viewport();
  if (!viewport) return {};
  const Rect r = viewport->Rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollView::Bounds2 ScrollView::ContentBounds() const {
  const RectTransform* content = content_.Get();
  const RectTransform* viewport = Viewport();
  if (!content || !viewport) return {};
  Bounds2 b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (const Vector3& corner : content->WorldCorners()) {
    const Vector3 p = viewport->InverseTransformPoint(corner);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // Content smaller than the view is treated as the view's size, around its pivot.
  const Bounds2 view = ViewBounds();
  const Vector2 pivot = content->Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // Content 60 long in a view of 100 misses 40: pivot 0 adds it all at the upper end, pivot 1
    // all at the lower, so the edge at the pivot stays put.
    const float missing = On(view.Size(), axis) - On(b.Size(), axis);
    if (missing > 0) {
      On(b.min, axis) -= missing * On(pivot, axis);
      On(b.max, axis) += missing * (1 - On(pivot, axis));
    }
  }
  return b;
}

Vector2 ScrollView::Offset(const Vector2& delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted || !content_.Get()) return offset;
  const Bounds2 view = ViewBounds();
  const Bounds2 content = ContentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal_ : vertical_)) continue;
    // The widened content is at least as long as the view, so only one end can leave a gap. For a
    // view 0..100, content at 10..310 gives -10 and content at -250..50 gives 50; the margin
    // ignores rounding.
    const float min = On(content.min, axis) + On(delta, axis), max = On(content.max, axis) + On(delta, axis);
    if (min > On(view.min, axis) + 0.001f)
      On(offset, axis) = On(view.min, axis) - min;
    else if (max < On(view.max, axis) - 0.001f)
      On(offset, axis) = On(view.max, axis) - max;
  }
  return offset;
}

float ScrollView::NormalizedOn(int axis) const {
  if (!content_.Get()) return 0;
  const Bounds2 view = ViewBounds(), content = ContentBounds();
  const float hidden = On(content.Size(), axis) - On(view.Size(), axis);
  // Content that fits, or a view without size, has nowhere to scroll.
  if (!(hidden > 0.001f) || !(On(view.Size(), axis) > 0)) return 0;
  // A view 0..100 over content -50..250 hides 200, so the value is 50 / 200 = 0.25. Content pulled
  // past an end gives a value outside 0..1.
  const float value = (On(view.min, axis) - On(content.min, axis)) / hidden;
  return std::isfinite(value) ? value : 0;
}

void ScrollView::SetNormalizedOn(int axis, float value) {
  RectTransform* content = content_.Get();
  if (!content || !std::isfinite(value)) return;
  const Bounds2 view = ViewBounds(), bounds = ContentBounds();
  const float hidden = On(bounds.Size(), axis) - On(view.Size(), axis);
  if (!(hidden > 0.001f) || !(On(view.Size(), axis) > 0)) return;
  // The inverse of NormalizedOn: 0.25 with 200 hidden puts the lower edge at -50. The value is not
  // clamped, so one outside 0..1 goes past the end.
  const float wantedMin = On(view.min, axis) - value * hidden;
  Vector2 anchored = content->AnchoredPosition();
  On(anchored, axis) += wantedMin - On(bounds.min, axis);
  MoveContent(anchored);
  // Stops coasting that would carry the content off the position just set.
  On(velocity_, axis) = 0;
}

void ScrollView::SetNormalizedPosition(const Vector2& position) {
  SetNormalizedOn(0, position.x);
  SetNormalizedOn(1, position.y);
}

void ScrollView::MoveContent(Vector2 anchored) {
  RectTransform* content = content_.Get();
  if (!content || !Finite(anchored)) return;
  const Vector2 now = content->AnchoredPosition();
  if (!horizontal_) anchored.x = now.x;
  if (!vertical_) anchored.y = now.y;
  if (anchored == now) return;
  content->SetAnchoredPosition(anchored);
  UpdateScrollbars();
  ValueChanged.Raise(NormalizedPosition());
}

void ScrollView::UpdateScrollbars() {
  const Bounds2 view = ViewBounds(), content = ContentBounds();
  updatingBars_ = true;
  const Handle<Scrollbar>* bars[2] = {&horizontalBar_, &verticalBar_};
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = bars[axis]->Get();
    if (!bar) continue;
    const float contentSize = On(content.Size(), axis);
    bar->SetSize(contentSize > 0 ? On(view.Size(), axis) / contentSize : 1);
    bar->SetValue(NormalizedOn(axis));
  }
  updatingBars_ = false;
}

bool ScrollView::PointInViewport(const Vector2& screenPoint, Vector2& local) const {
  const RectTransform* viewport = Viewport();
  if (!viewport) return false;
  // The screen point is used as a world position at z = 0, so the viewport's world units must
  // match screen units.
  const Vector3 p = viewport->InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  local = {p.x, p.y};
  return Finite(local);
}

void ScrollView::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* content = content_.Get();
  if (!content || !IsActiveAndEnabled()) return;
  // From where the press went down, so the content follows the whole drag, threshold included.
  if (!PointInViewport(eventData.pressPosition, pointerStart_)) return;
  contentStart_ = content->AnchoredPosition();
  velocity_ = {0, 0};
  dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& eventData) {
  RectTransform* content = content_.Get();
  Vector2 cursor;
  if (!dragging_ || !content || !PointInViewport(eventData.position, cursor)) return;
  // Measured from the start of the drag, not added up per event, so after a pull past the end the
  // content comes back in step with the pointer.
  Vector2 position = contentStart_ + (cursor - pointerStart_);
  const Vector2 offset = Offset(position - content->AnchoredPosition());
  position = position + offset;
  if (movementType_ == MovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().Size();
    // `position` is at the edge by now. For 100 past it in a 200 long view, the offset is -100 and
    // RubberDelta about -43, so the content ends 43 beyond the edge.
    for (int axis = 0; axis < 2; ++axis)
      if (On(offset, axis) != 0) On(position, axis) -= RubberDelta(On(offset, axis), On(viewSize, axis));
  }
  MoveContent(position);
}

void ScrollView::OnEndDrag(PointerEventData& /*eventData*/) { dragging_ = false; }

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
  UIBehaviour::OnDisable();
}

void ScrollView::LateUpdate() {
  RectTransform* content = content_.Get();
  if (!content || content->GetGameObject().IsDestroyRequested()) {
    // Gone content (even mid-coast) leaves nothing to move.
    velocity_ = {0, 0};
    dragging_ = false;
    hasPrevious_ = false;
    return;
  }
  const float dt = Time::UnscaledDeltaTime();
  const bool decelerates = decelerationRate_ >= 0 && decelerationRate_ < 1;
  if (dt > 0) {
    const Vector2 offset = Offset({0, 0});
    if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
      Vector2 position = content->AnchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        float& speed = On(velocity_, axis);
        if (movementType_ == MovementType::Elastic && On(offset, axis) != 0) {
          On(position, axis) =
              SmoothDamp(On(position, axis), On(position, axis) + On(offset, axis), speed, elasticity_, dt);
          if (std::abs(speed) < 1) speed = 0;
        } else if (inertia_ && decelerates) {
          // Raising the rate to the frame time makes the loss independent of the frame rate: at
          // 0.135, 1000 units a second fall to about 967 after 1/60 s.
          speed *= std::pow(decelerationRate_, dt);
          if (std::abs(speed) < 1) speed = 0;
          On(position, axis) += speed * dt;
        } else {
          speed = 0;
        }
      }
      if (movementType_ == MovementType::Clamped) {
        // Checked after the step, since coasting may have crossed an edge this frame; an axis that
        // hit one loses its velocity.
        const Vector2 back = Offset(position - content->AnchoredPosition());
        position = position + back;
        for (int axis = 0; axis < 2; ++axis)
          if (On(back, axis) != 0) On(velocity_, axis) = 0;
      }
      MoveContent(position);
    }
    if (dragging_ && inertia_ && hasPrevious_) {
      const Vector2 moved = (content->AnchoredPosition() - previousPosition_) * (1 / dt);
      // Blends a fifth of the way at 0.02 s and fully from 0.1 s on. A pointer held still draws
      // the velocity towards 0, so letting go after a pause does not fling the content.
      const float blend = std::min(1.0f, dt * 10);
      velocity_ = velocity_ + (moved - velocity_) * blend;
      if (!decelerates || !Finite(velocity_)) velocity_ = {0, 0};
    }
  }
  // Recorded outside the drag and time checks, so the first dragged frame has a fresh position to
  // measure from.
  previousPosition_ = content->AnchoredPosition();
  hasPrevious_ = true;
}

}  // namespace Engine
