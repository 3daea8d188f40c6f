#pragma once
// Children in a row (horizontal) or a column (vertical), `spacing` apart. Along the row the
// children get sizes between their minimum and preferred sizes as room allows, and room beyond
// the preferred sizes goes to flexible children in proportion (force-expand makes every child at
// least 1 flexible); across it each child fills the inner size within its minimum and, unless it
// is flexible, its preferred size. A size the group does not control stays the child's own.

#include "engine/ui/LayoutGroup.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) { Change(spacing_, spacing); }
  bool ChildControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool v) { Change(control_[0], v); }
  bool ChildControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool v) { Change(control_[1], v); }
  bool ChildForceExpandWidth() const { return expand_[0]; }
  void SetChildForceExpandWidth(bool v) { Change(expand_[0], v); }
  bool ChildForceExpandHeight() const { return expand_[1]; }
  void SetChildForceExpandHeight(bool v) { Change(expand_[1], v); }

  bool ControlsChildSize(int axis) const override { return control_[axis]; }
  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

 private:
  bool AcrossRow(int axis) const { return vertical_ != (axis == 1); }
  LayoutSizes ChildSizes(RectTransform& child, int axis) const;

  bool vertical_;
  float spacing_ = 0;
  bool control_[2] = {true, true};
  bool expand_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

}  // namespace Engine
