/*
 * Blends two rotations along the arc between them at a constant turning rate, using a normalised
 * straight blend when they are almost equal.
 */
#include "engine/motion/MotionValue.h"

#include <algorithm>

namespace Engine {

Quaternion MotionValue<Quaternion>::Mix(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion to = b;
  float cosine = Quaternion::Dot(a, b);
  if (cosine < 0) {
    to = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  // Near a cosine of 1 the sine below approaches 0 and the divisions lose their meaning; 0.9995 is
  // an angle of about 1.8 degrees.
  if (cosine > 0.9995f) {
    const Quaternion mixed{a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t,
                           a.w + (to.w - a.w) * t};
    return mixed.Normalized();
  }
  const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
  const float sine = std::sin(angle);
  const float wa = std::sin((1 - t) * angle) / sine;
  const float wb = std::sin(t * angle) / sine;
  return Quaternion{wa * a.x + wb * to.x, wa * a.y + wb * to.y, wa * a.z + wb * to.z, wa * a.w + wb * to.w}
      .Normalized();
}

}  // namespace Engine
