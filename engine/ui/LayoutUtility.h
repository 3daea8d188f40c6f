#pragma once
// What layout reads of an element along one axis (0 horizontal, 1 vertical): its minimum,
// preferred and flexible sizes, from the layout group on it, its text (the string's size) or its
// image (the sprite's pixel size), each overridden by a LayoutElement value that is not negative.
// The preferred size is never below the minimum.

#include <vector>

namespace Engine {

class RectTransform;

struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

namespace LayoutUtility {

LayoutSizes SizesOf(RectTransform& rect, int axis);
// Lets the element's texts make what they offer along `axis` (a label lays itself out again)
// before a layout pass reads their sizes.
void CalculateInput(RectTransform& rect, int axis);
// Inactive elements and those whose LayoutElement asks to be ignored take no part in layout.
bool Ignored(const RectTransform& rect);
// The children of `parent` a layout group places, in sibling order.
std::vector<RectTransform*> LaidOutChildren(const RectTransform& parent);

}  // namespace LayoutUtility

}  // namespace Engine
