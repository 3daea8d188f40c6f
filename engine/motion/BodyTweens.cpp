/*
 * Builds tweens of a rigid body's position, rotation or velocity from getter and setter pairs,
 * each marked with SetFixedStep.
 */
#include "engine/motion/BodyTweens.h"

#include "engine/motion/Tweens.h"
#include "engine/physics/RigidBody.h"

namespace Engine::Tweens {

Tween Move(RigidBody& body, const Vector3& end, float duration) {
  // The lambdas copy this pointer, not the body, so they must not run once the body is destroyed.
  RigidBody* b = &body;
  return To<Vector3>([b] { return b->Position(); }, [b](const Vector3& v) { b->MovePosition(v); }, end, duration, b)
      .SetFixedStep();
}

Tween Rotate(RigidBody& body, const Quaternion& end, float duration) {
  RigidBody* b = &body;
  return To<Quaternion>([b] { return b->Rotation(); }, [b](const Quaternion& q) { b->MoveRotation(q); }, end, duration,
                        b)
      .SetFixedStep();
}

Tween Velocity(RigidBody& body, const Vector3& end, float duration) {
  RigidBody* b = &body;
  return To<Vector3>([b] { return b->Velocity(); }, [b](const Vector3& v) { b->SetVelocity(v); }, end, duration, b)
      .SetFixedStep();
}

}  // namespace Engine::Tweens
