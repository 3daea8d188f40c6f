#pragma once
// Unit quaternion rotation. Euler angles are in degrees and apply about Z, then X, then Y; a
// positive angle about Y turns Forward towards Right (the left-handed frame of Vector3).

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Vector3.h"

namespace Engine {

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}
  explicit constexpr Quaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  constexpr glm::quat Glm() const { return glm::quat(w, x, y, z); }

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose Forward is `forward` and whose Up is as close to `up` as possible; identity for
  // a zero forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static Quaternion Inverse(const Quaternion& q);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to 0..1
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   // normalised, t clamped
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);

  // Euler angles in degrees, each in 0..360, that Euler() turns back into this rotation.
  Vector3 EulerAngles() const;
  Quaternion Normalized() const;

  friend Quaternion operator*(const Quaternion& a, const Quaternion& b);  // b first, then a
  friend Vector3 operator*(const Quaternion& q, const Vector3& v);
  // Same rotation (q and -q included), within float tolerance.
  friend bool operator==(const Quaternion& a, const Quaternion& b);
};

}  // namespace Engine
