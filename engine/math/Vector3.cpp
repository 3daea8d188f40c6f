/*
 * Implements the Vector3 operations that need roots, arc cosines or length thresholds, on top of
 * the header's inline arithmetic. Normalising or projecting onto a vector too short to have a
 * direction gives zero, and an angle with such a vector is 0, so callers get no NaN from a zero
 * vector.
 */
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

float Vector3::Magnitude() const { return glm::length(Glm()); }

Vector3 Vector3::Normalized() const {
  const float length = Magnitude();
  return length > kNormalizeEpsilon ? *this / length : Zero();
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float distance = delta.Magnitude();
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqr = v.SqrMagnitude();
  // Comparing squares saves the root for vectors already short enough. (3, 4, 0) with limit 2 has
  // 25 > 4 and becomes (1.2, 1.6, 0).
  if (sqr <= maxLength * maxLength) return v;
  return v / std::sqrt(sqr) * maxLength;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqr = onNormal.SqrMagnitude();
  if (sqr < kNormalizeEpsilon * kNormalizeEpsilon) return Zero();
  // Dividing by the squared length lets onNormal have another length than 1: (2, 3, 0) onto (0, 2,
  // 0) gives 6 / 4 = 1.5, hence (0, 3, 0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  const float cosine = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRadToDeg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float angle = Angle(from, to);
  // Only the sign of the dot product matters, so axis need not be normalised. Forward to Right
  // about Up gives +90; an axis perpendicular to the cross product leaves the angle positive.
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

bool operator==(const Vector3& a, const Vector3& b) { return (a - b).SqrMagnitude() < 1e-10f; }

}  // namespace Engine
