#pragma once
// Linear RGBA colour, each channel 0..1.

namespace Engine {

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // Channel by channel, t clamped to 0..1.
  static Color Lerp(const Color& a, const Color& b, float t);
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Hue, saturation and value, each 0..1 (hue 0 and 1 are red); alpha is not part of it.
  static void RGBToHSV(const Color& color, float& hue, float& saturation, float& value);
  // Alpha 1. Hue wraps around; saturation and value are clamped to 0..1.
  static Color HSVToRGB(float hue, float saturation, float value);

  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
