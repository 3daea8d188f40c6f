/*
 * Blends colours and converts between RGB and HSV, treating the hue circle as six sectors that are
 * scaled to 0..1.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }

void Color::RGBToHSV(const Color& c, float& hue, float& saturation, float& value) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float range = max - min;
  value = max;
  saturation = max > 0 ? range / max : 0;
  if (range <= 0) {
    hue = 0;
    return;
  }
  float h;
  // The largest channel picks the base sector and the other two give the offset. For (1, 0, 0.5),
  // h is -0.5, then -0.083, and wraps to about 0.917.
  if (max == c.r)
    h = (c.g - c.b) / range;
  else if (max == c.g)
    h = 2 + (c.b - c.r) / range;
  else
    h = 4 + (c.r - c.g) / range;
  h /= 6;
  hue = h < 0 ? h + 1 : h;
}

Color Color::HSVToRGB(float hue, float saturation, float value) {
  const float s = std::clamp(saturation, 0.0f, 1.0f);
  const float v = std::clamp(value, 0.0f, 1.0f);
  float h = std::isfinite(hue) ? hue - std::floor(hue) : 0.0f;
  h *= 6;
  // A tiny negative hue can round up to 1 and give h = 6; the modulo brings it back to sector 0,
  // red.
  const int sector = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

}  // namespace Engine
