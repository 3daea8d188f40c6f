#pragma once
// What a collision callback receives: the other side, where the two touch, and how fast they met.

#include <span>

#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
  Vector3 point;         // world position, on the other collider's surface
  Vector3 normal;        // unit, pointing from the other collider towards this one
  float separation = 0;  // metres; negative while the two overlap
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // its object
  RigidBody* rigidbody = nullptr;    // the body it rides, or null for a static collider
  // The other side's velocity minus this side's, in m/s, as they were before the step in which
  // they first touched (before the solver pushed them apart).
  Vector3 relativeVelocity;
  // Valid only during the callback.
  std::span<const ContactPoint> contacts;
};

}  // namespace Engine
