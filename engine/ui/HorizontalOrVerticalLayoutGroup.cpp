/*
 * Lays children out in a line, with one code path for rows and columns. For each axis
 * CalculateLayoutInput adds up the children's sizes along the line, or takes the largest across
 * it, and stores the result in totals_. SetLayout reads those totals to share out the real size,
 * so it must run after the measuring of the same axis.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace Engine {

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  LayoutSizes sizes;
  if (control_[axis]) {
    sizes = LayoutUtility::SizesOf(child, axis);
  } else {
    // A size the group does not control is both minimum and preferred, so the child counts at its
    // present size and does not shrink.
    const float own = axis == 0 ? child.SizeDelta().x : child.SizeDelta().y;
    sizes = {own, own, 0};
  }
  if (expand_[axis]) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
  const float padding = PaddingOn(axis);
  LayoutSizes total{padding, padding, 0};
  const bool across = AcrossRow(axis);
  const std::vector<RectTransform*> children = LayoutUtility::LaidOutChildren(*GetRectTransform());
  for (RectTransform* child : children) {
    const LayoutSizes c = ChildSizes(*child, axis);
    if (across) {
      total.min = std::max(total.min, c.min + padding);
      total.preferred = std::max(total.preferred, c.preferred + padding);
      total.flexible = std::max(total.flexible, c.flexible);
    } else {
      // Along the line, preferred sizes of 100 and 50 with spacing 10 and padding 20 come to 180;
      // across it the same children need 120.
      total.min += c.min + spacing_;
      total.preferred += c.preferred + spacing_;
      total.flexible += c.flexible;
    }
  }
  // The loop added a spacing after each child, one too many. An empty group added none, so nothing
  // is taken off.
  if (!across && !children.empty()) {
    total.min -= spacing_;
    total.preferred -= spacing_;
  }
  total.preferred = std::max(total.min, total.preferred);
  totals_[axis] = total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  const float size = OwnSize(axis);
  const float alignment = AlignmentOnAxis(axis);
  const std::vector<RectTransform*> children = LayoutUtility::LaidOutChildren(*rect);
  auto ownSize = [axis](const RectTransform& c) { return axis == 0 ? c.SizeDelta().x : c.SizeDelta().y; };
  if (AcrossRow(axis)) {
    const float inner = size - PaddingOn(axis);
    for (RectTransform* child : children) {
      const LayoutSizes c = ChildSizes(*child, axis);
      // With an inner size of 200, a child of minimum 50 and preferred 120 gets 120, or 200 if it
      // is flexible. A minimum above the inner size wins, and the child then overflows.
      const float space = std::clamp(inner, c.min, std::max(c.min, c.flexible > 0 ? size : c.preferred));
      const float start = StartOffset(axis, space);
      if (control_[axis])
        SetChildAlongAxis(*child, axis, start, space);
      else
        SetChildAlongAxis(*child, axis, start + (space - ownSize(*child)) * alignment);
    }
    return;
  }
  const LayoutSizes& total = totals_[axis];
  float pos = static_cast<float>(axis == 0 ? Padding().left : Padding().top);
  float flexibleShare = 0;
  const float surplus = size - total.preferred;
  // Spare room moves the whole block by the alignment if no child is flexible, else it is shared
  // out. A surplus of 120 over flexible sizes 1 and 2 gives 40 a unit, so 40 and 80.
  if (surplus > 0) {
    if (total.flexible == 0)
      pos = StartOffset(axis, total.preferred - PaddingOn(axis));
    else if (total.flexible > 0)
      flexibleShare = surplus / total.flexible;
  }
  // Between the minimum and preferred sizes as the room allows; guarded so equal totals never divide by 0.
  float toPreferred = 0;
  if (total.min != total.preferred)
    toPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    const LayoutSizes c = ChildSizes(*child, axis);
    const float childSize = c.min + (c.preferred - c.min) * toPreferred + c.flexible * flexibleShare;
    if (control_[axis])
      SetChildAlongAxis(*child, axis, pos, childSize);
    else
      SetChildAlongAxis(*child, axis, pos + (childSize - ownSize(*child)) * alignment);
    // Advances by the computed slot even where the child keeps its own size; such a child is only
    // aligned inside its slot.
    pos += childSize + spacing_;
  }
}

}  // namespace Engine
