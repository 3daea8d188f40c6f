/*
 * Implements the Vector2 operations that need a square root, an arc cosine or the full Vector3
 * type, which the header only declares. They build on the header's inline arithmetic.
 */
#include "engine/math/Vector2.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector3.h"

namespace Engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

float Vector2::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector2 Vector2::Normalized() const {
  const float length = Magnitude();
  return length > kNormalizeEpsilon ? *this / length : Zero();
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
  return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float distance = delta.Magnitude();
  // Returning target itself avoids overshoot and rounding, and the zero test protects the division
  // when the step is negative. From (0, 0) to (3, 4) with step 1, the distance is 5 and the result
  // (0.6, 0.8).
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0;
  // Rounding can push the ratio just past 1, where acos gives NaN.
  return std::acos(std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRadToDeg;
}

bool operator==(const Vector2& a, const Vector2& b) { return (a - b).SqrMagnitude() < 1e-10f; }

}  // namespace Engine
