#pragma once
// A half-line from `origin` along `direction` (kept normalised; a zero direction stays zero).

#include "engine/math/Vector3.h"

namespace Engine {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();

  Ray() = default;
  Ray(const Vector3& from, const Vector3& towards) : origin(from), direction(towards.Normalized()) {}

  // The point `distance` metres along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
