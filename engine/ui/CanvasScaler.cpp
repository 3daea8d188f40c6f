/*
 * Turns a screen size and the scaler's settings into one scale factor, and checks those settings.
 * The setters store whatever they are given, so ScaleFor tests the values it uses itself and falls
 * back to 1 rather than pass on a zero, a negative or a NaN.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return Positive(scaleFactor_) ? scaleFactor_ : 1;
  if (screenWidth <= 0 || screenHeight <= 0 || !Positive(reference_.x) || !Positive(reference_.y) ||
      !std::isfinite(match_))
    return 1;
  const float match = std::clamp(match_, 0.0f, 1.0f);
  const float logWidth = std::log2(static_cast<float>(screenWidth) / reference_.x);
  const float logHeight = std::log2(static_cast<float>(screenHeight) / reference_.y);
  // Blending the logarithms lets opposite ratios cancel. With an 800 by 600 reference and a 1600
  // by 600 screen the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool CanvasScaler::Validate(std::string& problem) const {
  if (!Positive(reference_.x) || !Positive(reference_.y)) {
    problem = "field 'referenceResolution' must be above 0 both ways";
    return false;
  }
  if (!std::isfinite(match_) || match_ < 0 || match_ > 1) {
    problem = "field 'matchWidthOrHeight' must be a number from 0 to 1";
    return false;
  }
  if (!Positive(scaleFactor_)) {
    problem = "field 'scaleFactor' must be above 0";
    return false;
  }
  if (!Positive(referencePixelsPerUnit_)) {
    problem = "field 'referencePixelsPerUnit' must be above 0";
    return false;
  }
  return true;
}

}  // namespace Engine
