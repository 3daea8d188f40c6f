#pragma once
// Base of the layout groups: the padding inside the element's rectangle, where the children sit
// when they do not fill it (the child alignment), and the sizes the group reports to layout above
// it. Children are placed from the upper-left corner; a placed child's anchors are moved to the
// edge it is measured from.

#include "engine/text/TextLayout.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutUtility.h"

namespace Engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public LayoutController {
 public:
  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& padding) { Change(padding_, padding); }
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment) { Change(childAlignment_, alignment); }

  // What the group needs along an axis, from its last input pass.
  const LayoutSizes& Totals(int axis) const { return totals_[axis]; }
  // Whether the group sets its children's size along an axis.
  virtual bool ControlsChildSize(int axis) const = 0;

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup&) = default;

  float PaddingOn(int axis) const {
    return static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  }
  // 0 at the left or top, 0.5 in the middle, 1 at the right or bottom.
  float AlignmentOnAxis(int axis) const;
  // Where content of the given size starts, from the upper-left inner edge, aligned in the rectangle.
  float StartOffset(int axis, float requiredWithoutPadding) const;
  float OwnSize(int axis) const;
  // Places a child `pos` from the left (or top) edge; with a size, sizes it too.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

  LayoutSizes totals_[2];

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

}  // namespace Engine
