#pragma once
// The scene's directional light: it shines along its object's forward direction. The first
// enabled one lights the lit materials; the others are kept as data.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Engine {

class Light final : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }

 private:
  Color color_{1, 0.96f, 0.84f, 1};
  float intensity_ = 1;
};

}  // namespace Engine
