#pragma once
// An axis-aligned box: centre and half-size per axis (extents, never negative).

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  // `size` is the full size; negative components count as their magnitude.
  Bounds(const Vector3& centerValue, const Vector3& size);

  Vector3 Size() const { return extents * 2.0f; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  void SetMinMax(const Vector3& min, const Vector3& max);

  // Grows to include the point or the other box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

  // Faces included.
  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
  // The point of the box nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  float SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).SqrMagnitude(); }
  // True with the distance along the ray to where it enters the box (0 from inside).
  bool IntersectRay(const Ray& ray, float& distance) const;
};

}  // namespace Engine
