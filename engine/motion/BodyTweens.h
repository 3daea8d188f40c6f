#pragma once
// Tweens of a physics body's pose and velocity. They advance in the fixed step, after FixedUpdate
// and before the simulation, so each step simulates what they set (inside a sequence they move
// with the sequence). Each dies with its body.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/motion/Tween.h"

namespace Engine {

class RigidBody;

namespace Tweens {

// World position through MovePosition: a kinematic body travels there during the step.
Tween Move(RigidBody& body, const Vector3& end, float duration);
// World rotation through MoveRotation, the shorter way round.
Tween Rotate(RigidBody& body, const Quaternion& end, float duration);
// Velocity in m/s, world axes; a write wakes a sleeping body.
Tween Velocity(RigidBody& body, const Vector3& end, float duration);

}  // namespace Tweens
}  // namespace Engine
