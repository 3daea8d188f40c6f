/*
 * Builds, blends and compares rotations, leaving the basic quaternion arithmetic to glm. The
 * public interface takes and returns degrees, converted to radians at the glm and trigonometry
 * calls. Most builders normalise their result, and degenerate input such as a zero axis or
 * direction falls back to the identity. Since q and -q are the same rotation, the comparisons use
 * the absolute dot product.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // fmod of a value just below zero can round up to exactly 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 unit = axis.Normalized();
  if (unit.SqrMagnitude() == 0.0f) return Identity();
  return Quaternion(glm::angleAxis(degrees * kDegToRad, unit.Glm()));
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  // Z is applied first and Y last, so Y is the outermost factor.
  return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
         AngleAxis(zDegrees, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
  const glm::mat3 m = glm::mat3_cast(Normalized().Glm());  // column-major: m[column][row]
  // For R = Ry * Rx * Rz: row 1 is (cx*sz, cx*cz, -sx); column 2 is (sy*cx, -sx, cy*cx).
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  // The clamp above keeps rounding error from pushing asin out of its domain and producing NaN.
  float ex = std::asin(sinX);
  float ey;
  float ez;
  if (std::abs(sinX) < 0.99999f) {
    ey = std::atan2(m[2][0], m[2][2]);
    ez = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: Y and Z turn about the same axis; put all of it into Y.
    ez = 0.0f;
    // With Z taken as 0, column 0 is (cy, 0, -sy), which yields Y directly. Euler(90, 30, 10)
    // therefore reads back as about (90, 20, 0), the same rotation.
    ey = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // A zero up vector ends here too. The substitute axis is chosen by f.y so that it is not itself
  // parallel to f.
  if (r.SqrMagnitude() == 0.0f) {
    // Up parallel to forward: any perpendicular right will do.
    r = Vector3::Cross(std::abs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f).Normalized();
  }
  // The given up is just a hint; this recomputed one is perpendicular to both other axes, as the
  // matrix needs.
  const Vector3 u = Vector3::Cross(f, r);
  const glm::mat3 m(r.Glm(), u.Glm(), f.Glm());
  return Quaternion(glm::quat_cast(m)).Normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  const float cosine = Vector3::Dot(a, b);
  // Nearly opposite vectors leave both the cross product and 1 + cosine close to zero, so an axis
  // perpendicular to a is picked for a half turn.
  if (cosine < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    // Right is no use when a itself lies along X.
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Normalising (cross, 1 + cosine) halves the angle without trigonometry. From X to Y this is (0,
  // 0, 1, 1), scaled to (0, 0, 0.707, 0.707): 90 degrees about Z.
  return Quaternion(c.x, c.y, c.z, 1.0f + cosine).Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) { return Quaternion(glm::inverse(q.Glm())); }

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return Quaternion(glm::slerp(a.Glm(), b.Glm(), std::clamp(t, 0.0f, 1.0f))).Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;  // take the short way round
  return Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                    a.w + (sign * b.w - a.w) * t)
      .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero below. For an angle of 90 and a limit of 30, t is 1/3; the cap at 1
  // prevents overshooting.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(std::abs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return d > 0.9999999f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quaternion Quaternion::Normalized() const {
  const float length = std::sqrt(Dot(*this, *this));
  if (length < 1e-12f) return Identity();
  return {x / length, y / length, z / length, w / length};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) { return Quaternion(a.Glm() * b.Glm()); }

Vector3 operator*(const Quaternion& q, const Vector3& v) { return Vector3(q.Glm() * v.Glm()); }

// Expects unit quaternions. The tolerance treats rotations less than about 0.16 degrees apart as
// equal, so equality is not transitive.
bool operator==(const Quaternion& a, const Quaternion& b) { return std::abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f; }

}  // namespace Engine
