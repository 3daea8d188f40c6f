#pragma once
// An infinite plane: the points p with Dot(normal, p) + distance == 0; the normal is unit length
// and points to the plane's positive side.

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Plane {
  Vector3 normal = Vector3::Up();
  float distance = 0;

  Plane() = default;
  // Through `point`, facing `inNormal` (normalised here).
  Plane(const Vector3& inNormal, const Vector3& point);
  // Through three points, facing the side from which a, b, c run clockwise.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c);

  // Signed: positive on the side the normal points to.
  float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
  bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0; }
  Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }
  // Where the ray meets the plane: true with `enter` the distance along the ray when it does in
  // front of its origin; false when it runs parallel (enter 0) or meets it behind (enter negative).
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace Engine
