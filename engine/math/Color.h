#pragma once
// Linear RGBA colour, each channel 0..1.

namespace Engine {

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
