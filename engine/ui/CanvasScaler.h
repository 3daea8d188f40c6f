#pragma once
// Sets its canvas's scale factor each frame: a constant factor, or one that scales a layout made
// for a reference resolution to the screen, blending between matching the width (0) and the
// height (1) in log space, so that a match of 0.5 on a screen twice as wide and half as high as
// the reference keeps the scale at 1.

#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler final : public UIBehaviour {
 public:
  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler&) = default;

  ScaleMode UiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode mode) { mode_ = mode; }
  // Pixels of the layout, both above 0.
  Vector2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(const Vector2& resolution) { reference_ = resolution; }
  // 0 matches the width, 1 the height.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match) { match_ = match; }
  // The factor of the constant mode, above 0.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor) { scaleFactor_ = factor; }
  float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float pixels) { referencePixelsPerUnit_ = pixels; }

  // The factor for a screen of this size; 1 for a screen without area or settings out of range.
  float ScaleFor(int screenWidth, int screenHeight) const;

  bool Validate(std::string& problem) const override;

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  Vector2 reference_{800, 600};
  float match_ = 0;
  float scaleFactor_ = 1;
  float referencePixelsPerUnit_ = 100;
};

}  // namespace Engine
