// The wheels' part of the fixed step: ground casts first (so each body knows how many of its
// wheels share its weight), then the suspension and tyre forces. Nothing here allocates.

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletInternals.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

constexpr float kRadiansToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kRadiansToDegrees = 180.0f / 3.14159265f;

bool Live(const Component& c) {
  return c.IsActiveAndEnabled() && !c.IsDestroyRequested() && !c.GetGameObject().IsDestroyRequested();
}

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Mass the body shows at `point` when pushed along the unit `direction`; its plain mass before
// its Bullet side is first built.
float EffectiveMass(const RigidBody& body, const btRigidBody* rb, const Vector3& point, const Vector3& direction) {
  if (!rb) return body.Mass();
  const btVector3 arm = ToBullet(point) - rb->getCenterOfMassPosition();
  const btVector3 turn = arm.cross(ToBullet(direction));
  const btScalar inverse = rb->getInvMass() + turn.dot(rb->getInvInertiaTensorWorld() * turn);
  return inverse > 0 ? static_cast<float>(1 / inverse) : body.Mass();
}

// The tyre's longitudinal force for what the motor and brake ask, within its grip; sets the slip.
float ForwardForce(const WheelFrictionCurve& curve, float load, float drive, float brake, float speed, float stopForce,
                   float& slip) {
  // The brake first stops the rolling, then holds against the motor with what it has left.
  const float braking = std::min(brake, stopForce);
  const float held = std::max(0.0f, std::fabs(drive) - (brake - braking));
  const float demand = Sign(drive) * held - (speed == 0 ? 0.0f : Sign(speed) * braking);
  const float peak = curve.Peak() * load;
  if (demand == 0) {
    slip = 0;
    return 0;
  }
  if (peak <= 0) {
    slip = Sign(demand) * curve.asymptoteSlip;
    return 0;
  }
  if (std::fabs(demand) <= peak) {
    slip = curve.extremumSlip * demand / peak;
    return demand;
  }
  const float over = std::fabs(demand) / peak - 1;
  slip = Sign(demand) * (curve.extremumSlip + over * std::max(0.0f, curve.asymptoteSlip - curve.extremumSlip));
  return Sign(demand) * curve.Evaluate(slip) * load;
}

}  // namespace

void PhysicsWorld::ApplyWheelForces(float seconds) {
  // Which body each wheel pushes, and how many of a body's wheels touch the ground.
  for (WheelCollider* wheel : wheels_) {
    auto& s = wheel->state_;
    if (s.seenAttachEpoch != attachEpoch_) {
      s.body = BodyAbove(*wheel);
      s.seenAttachEpoch = attachEpoch_;
    }
    if (s.body) s.body->internals_->groundedWheels = 0;
  }
  for (WheelCollider* wheel : wheels_) {
    auto& s = wheel->state_;
    RigidBody* body = s.body;
    if (!Live(*wheel) || !body || body->world_ != this || !Live(*body)) {
      wheel->Lose();
      continue;
    }
    const Transform& t = wheel->GetTransform();
    const Vector3 top = t.TransformPoint(wheel->center_);
    const Vector3 up = t.Up();
    const float reach = wheel->suspensionDistance_ + wheel->radius_;
    const int layer = wheel->GetGameObject().Layer();
    RaycastHit ground;
    if (!RaycastIgnoring(top, -up, ground, reach, LayerMask{settings_.collisionMatrix[layer]}, false, body)) {
      wheel->Lose();
      continue;
    }
    s.grounded = true;
    s.compression = std::clamp(reach - ground.distance, 0.0f, wheel->suspensionDistance_);
    s.hit = WheelHit{};
    s.hit.point = ground.point;
    s.hit.normal = ground.normal;
    s.hit.collider = ground.collider;
    s.ground = ground.collider;
    body->internals_->groundedWheels++;
  }

  for (WheelCollider* wheel : wheels_) {
    auto& s = wheel->state_;
    const float radius = wheel->radius_;
    if (!s.grounded) {
      s.spin = std::fmod(s.spin + s.rpm / kRadiansToRpm * seconds * kRadiansToDegrees, 360.0f);
      continue;
    }
    RigidBody& body = *s.body;
    const Transform& t = wheel->GetTransform();
    const Vector3 up = t.Up();
    const Vector3 n = s.hit.normal.SqrMagnitude() > 0 ? s.hit.normal : up;
    const Vector3 heading =
        t.Rotation() * (Quaternion::AngleAxis(wheel->steerAngle_, Vector3::Up()) * Vector3::Forward());
    Vector3 forward = heading - n * Vector3::Dot(heading, n);
    forward = forward.SqrMagnitude() > 1e-8f ? forward.Normalized() : Vector3::Cross(t.Right(), n).Normalized();
    const Vector3 sideways = Vector3::Cross(n, forward);
    s.hit.forwardDir = forward;
    s.hit.sidewaysDir = sideways;
    if (!TakesForces(body)) {
      s.rpm = 0;
      continue;
    }
    const Vector3 centre = t.TransformPoint(wheel->center_) - up * (wheel->suspensionDistance_ - s.compression);
    RigidBody* groundBody = s.hit.collider->AttachedRigidbody();
    Vector3 velocity = body.GetPointVelocity(s.hit.point);
    if (groundBody) velocity -= groundBody->GetPointVelocity(s.hit.point);

    // Suspension.
    const float rest = wheel->targetPosition_ * wheel->suspensionDistance_;
    const float closing = -Vector3::Dot(velocity, up);
    const float load = std::max(0.0f, wheel->spring_ * (s.compression - rest) + wheel->damper_ * closing);

    // Tyre, each wheel stopping at most its share of the body.
    const btRigidBody* rb = body.internals_->body.get();
    // Half of the wheel's share of the body: the wheels push on one body and turn it as they
    // push, so each stopping all of its motion at once would overshoot and ring.
    const float share = 0.5f / static_cast<float>(std::max(1, body.internals_->groundedWheels));
    const float along = Vector3::Dot(velocity, forward);
    const float across = Vector3::Dot(velocity, sideways);
    float forwardSlip = 0;
    const float stopAlong = std::fabs(along) * EffectiveMass(body, rb, centre, forward) * share / seconds;
    const float forwardForce = ForwardForce(wheel->forwardFriction_, load, wheel->motorTorque_ / radius,
                                            wheel->brakeTorque_ / radius, along, stopAlong, forwardSlip);
    const float sidewaysSlip = across / std::max(1.0f, std::sqrt(along * along + across * across));
    const float stopAcross = std::fabs(across) * EffectiveMass(body, rb, centre, sideways) * share / seconds;
    const float sidewaysForce =
        -Sign(across) * std::min(wheel->sidewaysFriction_.Evaluate(sidewaysSlip) * load, stopAcross);

    const Vector3 force = up * load + forward * forwardForce + sideways * sidewaysForce;
    body.AddForceAtPosition(force, centre);
    if (groundBody && TakesForces(*groundBody)) groundBody->AddForceAtPosition(-force, s.hit.point);

    s.hit.force = load;
    s.hit.forwardSlip = forwardSlip;
    s.hit.sidewaysSlip = sidewaysSlip;
    const float spinSpeed = (along + forwardSlip * std::max(1.0f, std::fabs(along))) / radius;  // rad/s
    s.rpm = spinSpeed * kRadiansToRpm;
    s.spin = std::fmod(s.spin + spinSpeed * seconds * kRadiansToDegrees, 360.0f);
  }
}

}  // namespace Engine
