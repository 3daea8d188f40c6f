#pragma once
// How a force or torque added to a body is read.

namespace Engine {

enum class ForceMode {
  Force,           // newtons (newton-metres), applied over one fixed step, mass counts
  Acceleration,    // metres per second squared, over one fixed step, mass ignored
  Impulse,         // newton-seconds, at once, mass counts
  VelocityChange,  // metres per second, at once, mass ignored
};

// Whether casts and overlap tests report trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::QueriesHitTriggers() says
  Ignore,
  Collide,
};

}  // namespace Engine
