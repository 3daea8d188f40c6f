/*
 * Shared arithmetic for layout groups: how far content starts from the edge, and how a child's
 * anchors, size and position are set to put it there. Both work one axis at a time.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

// Reads the alignment as row * 3 + column: 5 is column 2, row 1, so 1 across and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::OwnSize(int axis) const {
  const RectTransform* rect = GetRectTransform();
  if (!rect) return 0;
  return axis == 0 ? rect->Rect().width : rect->Rect().height;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  // With size 200, padding 10 + 10 and content 100, the surplus is 80; centred content starts at
  // 10 + 40 = 50.
  const float surplus = OwnSize(axis) - (requiredWithoutPadding + PaddingOn(axis));
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vector2 delta = child.SizeDelta();
  (axis == 0 ? delta.x : delta.y) = size;
  // Set first, because the overload below computes the position from SizeDelta.
  child.SetSizeDelta(delta);
  SetChildAlongAxis(child, axis, pos);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  // Measured from the parent's left edge across, from its top edge down.
  Vector2 anchorMin = child.AnchorMin(), anchorMax = child.AnchorMax();
  (axis == 0 ? anchorMin.x : anchorMin.y) = axis == 0 ? 0.0f : 1.0f;
  (axis == 0 ? anchorMax.x : anchorMax.y) = axis == 0 ? 0.0f : 1.0f;
  child.SetAnchorMin(anchorMin);
  child.SetAnchorMax(anchorMax);
  // The y axis points up, so distances from the top are negative: pos 10, height 40 and pivot 0.5
  // give -30.
  const Vector2 size = child.SizeDelta(), pivot = child.Pivot();
  Vector2 anchored = child.AnchoredPosition();
  if (axis == 0)
    anchored.x = pos + size.x * pivot.x;
  else
    anchored.y = -pos - size.y * (1 - pivot.y);
  child.SetAnchoredPosition(anchored);
}

}  // namespace Engine
