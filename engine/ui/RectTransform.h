#pragma once
// The transform of a user-interface element: a rectangle placed relative to its parent's
// rectangle by two anchors (fractions of the parent's rectangle, 0..1 each way), a pivot (the
// point of its own rectangle it is placed and scaled by, 0..1 each way), an anchored position
// (the pivot's offset from the anchor reference point) and a size delta (its size minus the
// distance between the anchors). Under a parent that is not a rect transform the parent's
// rectangle is empty, so the size is the size delta.
//
//   size            = parent size * (anchorMax - anchorMin) + sizeDelta
//   rect            = (-pivot * size, size), in its own space
//   local position  = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//
// The anchored position is read from the local position, so moving the transform any way moves
// it; when a parent's rectangle changes, the children keep their anchored positions. Changes are
// noted and the rectangles recomputed in the frame's RectTransforms slot, which raises
// RectChanged once per frame for each transform whose rectangle, parent or place among its
// siblings changed.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"

namespace Engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  RectTransform() = default;
  ~RectTransform() override;

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& anchor);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& anchor);
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(const Vector2& pivot);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& sizeDelta);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vector2& position);
  // The anchored position with the local z.
  Vector3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(const Vector3& position);
  // Offsets of the rectangle's lower-left and upper-right corners from their anchors.
  Vector2 OffsetMin() const;
  void SetOffsetMin(const Vector2& offset);
  Vector2 OffsetMax() const;
  void SetOffsetMax(const Vector2& offset);
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in its own space, around the pivot.
  Engine::Rect Rect() const;
  // The corners in its own space and in the world: lower-left, upper-left, upper-right, lower-right.
  std::array<Vector3, 4> LocalCorners() const;
  std::array<Vector3, 4> WorldCorners() const;
  void GetWorldCorners(std::array<Vector3, 4>& corners) const { corners = WorldCorners(); }

  // Raised from the RectTransforms slot, once per frame at most.
  Event<RectTransform, RectTransform&> RectChanged;

  // Moves on whenever the rectangle, the parent or the sibling place may have changed; canvases
  // rebuild what they drew of this transform when it moves.
  std::uint64_t LayoutStamp() const { return layoutStamp_; }

  std::unique_ptr<Component> Clone() const override;
  // Every value finite.
  bool Validate(std::string& problem) const override;

  void OnTransformParentChanged() override;
  void OnTransformSiblingOrderChanged() override;

  // Recomputes the rectangles of the transforms noted since the last pass and raises their
  // events, parents before children; called by the UI system in the RectTransforms slot.
  static void UpdateChangedRects();
  // Forgets every pending notice (tests that drop their scenes).
  static void ForgetPending();

 protected:
  RectTransform(const RectTransform& other);

 private:
  Engine::Rect ParentRect() const;
  Vector2 AnchorReference(const Engine::Rect& parentRect) const;
  // Applies a change of anchors, pivot or size: the children keep their anchored positions under
  // the new rectangle, and this one keeps its own.
  template <typename Change>
  void ChangeLayout(Change&& change);
  void KeepChildrenAnchored(const Engine::Rect& before);
  // Marks this transform (and its subtree) for the next pass.
  void Note();
  void NoteSubtree();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  std::uint64_t layoutStamp_ = 0;
  Engine::Rect reported_;
  bool reportedOnce_ = false;
  bool structureChanged_ = false;
  bool noted_ = false;
};

}  // namespace Engine
