/*
 * Provides four floats with component-wise arithmetic and conversion to and from glm::vec4. The
 * binary operators take their left operand by value and apply the compound assignment to that
 * copy, so the arithmetic is written once; Lerp and the equality test are built on those
 * operators.
 */
#pragma once
// Four-component vector: shader parameters, homogeneous points. Plain data.

#include <glm/vec4.hpp>

#include "engine/math/Vector3.h"

namespace Engine {

struct Vector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}
  // With wValue 1 an affine matrix translates v as a point; with 0 it leaves the translation out,
  // as for a direction.
  constexpr Vector4(const Vector3& v, float wValue) : x(v.x), y(v.y), z(v.z), w(wValue) {}
  explicit constexpr Vector4(const glm::vec4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
  constexpr glm::vec4 Glm() const { return {x, y, z, w}; }

  static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 One() { return {1, 1, 1, 1}; }
  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Counts w too, so a point with w 1 measures one more than its Vector3 part.
  constexpr float SqrMagnitude() const { return Dot(*this, *this); }
  // t clamped to 0..1.
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);

  constexpr Vector4& operator+=(const Vector4& o) { return *this = {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4& operator-=(const Vector4& o) { return *this = {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4& operator*=(float s) { return *this = {x * s, y * s, z * s, w * s}; }
  friend constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
  friend constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
  // Approximate equality (squared distance below 1e-10), as for Vector3.
  friend bool operator==(const Vector4& a, const Vector4& b) { return (a - b).SqrMagnitude() < 1e-10f; }
};

inline Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) {
  // A NaN t fails both comparisons and passes through to the result. Between 2 and 6, t 0.25 gives
  // 3, and t 1.5 is cut to 1 and gives 6.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return a + (b - a) * t;
}

}  // namespace Engine
