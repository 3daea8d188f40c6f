#pragma once
// How the motion library mixes, offsets and checks each kind of value it tweens. Mixing is
// unclamped, so eases that overshoot (Back, Elastic) carry the value past its end.

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

template <typename T>
struct MotionValue;

template <>
struct MotionValue<float> {
  static float Mix(float a, float b, float t) { return a + (b - a) * t; }
  static float Add(float a, float b) { return a + b; }
  static bool Finite(float v) { return std::isfinite(v); }
};

template <>
struct MotionValue<Vector2> {
  static Vector2 Mix(const Vector2& a, const Vector2& b, float t) { return Vector2::LerpUnclamped(a, b, t); }
  static Vector2 Add(const Vector2& a, const Vector2& b) { return a + b; }
  static bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
};

template <>
struct MotionValue<Vector3> {
  static Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
  static Vector3 Add(const Vector3& a, const Vector3& b) { return a + b; }
  static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

template <>
struct MotionValue<Color> {
  static Color Mix(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
  static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static bool Finite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
  }
};

template <>
struct MotionValue<Quaternion> {
  // The shorter way round; past 0..1 it carries on along the same great circle.
  static Quaternion Mix(const Quaternion& a, const Quaternion& b, float t);
  // `b` applied after `a`.
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return b * a; }
  static bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
  }
};

}  // namespace Engine
