#pragma once
// One hit of a ray or sphere cast.

#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class RigidBody;

struct RaycastHit {
  Vector3 point;       // world position of the hit on the collider's surface
  Vector3 normal;      // unit surface normal there
  float distance = 0;  // metres along the cast from its origin
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the body the collider rides, or null
};

}  // namespace Engine
