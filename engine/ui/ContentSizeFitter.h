#pragma once
// Sizes its own element to the minimum or preferred size of what it holds (its layout group or
// its text), along each axis it is asked to. Under a layout group that sizes the element too, the
// group's size is kept and the conflict is reported once.

#include "engine/ui/LayoutController.h"

namespace Engine {

class ContentSizeFitter : public LayoutController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter&) = default;

  FitMode HorizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode mode) { Change(fit_[0], mode); }
  FitMode VerticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode mode) { Change(fit_[1], mode); }

  void SetLayout(int axis) override;

 private:
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
  bool warned_ = false;
};

}  // namespace Engine
