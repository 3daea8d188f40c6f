// Plane and Bounds operations.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"

namespace Engine {

// Relies on normal being declared before distance, so the dot product uses the unit normal. Normal
// (0, 2, 0) through (0, 3, 0) gives (0, 1, 0) and distance -3.
Plane::Plane(const Vector3& inNormal, const Vector3& point)
    : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c) : Plane(Vector3::Cross(b - a, c - a), a) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = Vector3::Dot(ray.direction, normal);
  // With origin (0, 5, 0), direction (0, -1, 0) and the plane y = 3 (distance -3), along is -1 and
  // toPlane is -2, so enter is 2.
  const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
  if (std::fabs(along) < 1e-12f) {
    enter = 0;
    return false;
  }
  enter = toPlane / along;
  // A ray starting exactly on the plane gets enter 0 and counts as a miss.
  return enter > 0;
}

Bounds::Bounds(const Vector3& centerValue, const Vector3& size)
    : center(centerValue), extents(std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2) {}

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  // Sorting each axis keeps the extents from going negative when the corners arrive swapped.
  const Vector3 low = Vector3::Min(min, max);
  const Vector3 high = Vector3::Max(min, max);
  center = (low + high) * 0.5f;
  extents = (high - low) * 0.5f;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
}

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 lo = Min(), hi = Max(), olo = o.Min(), ohi = o.Max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
  const Vector3 lo = Min(), hi = Max();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slabs: the ray is inside the box between its latest entry and earliest exit over the axes.
  const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const Vector3 loV = Min(), hiV = Max();
  const float lo[3] = {loV.x, loV.y, loV.z};
  const float hi[3] = {hiV.x, hiV.y, hiV.z};
  // Starting at 0 gives distance 0 from inside, and rejects a box behind the origin because its
  // exit is negative.
  float enter = 0;
  float exit = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them, so it misses unless its origin lies
    // between them; skipping the axis also avoids dividing by zero.
    if (std::fabs(direction[axis]) < 1e-12f) {
      if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - origin[axis]) / direction[axis];
    float t1 = (hi[axis] - origin[axis]) / direction[axis];
    // A negative direction reaches the high face first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    // Equality passes, so grazing an edge or corner is a hit. On a miss, distance is left
    // untouched.
    if (enter > exit) return false;
  }
  // For a box from -1 to 1 on each axis, a ray from (-5, 0, 0) along (1, 0, 0) enters at 4 and
  // exits at 6, so distance is 4.
  distance = enter;
  return true;
}

}  // namespace Engine
