#pragma once
// A wheel of the nearest body above it (on its object or a parent). Each fixed step, before
// Bullet's, a ray from the suspension top down the object's −up finds the ground: any non-trigger
// collider of a layer the wheel's layer collides with, never the wheel's own body. The wheel then
// pushes its body:
//
//   Suspension: the top is `center` (object axes); the wheel centre hangs from it along −up by up
//     to `suspensionDistance`. With compression x (0 at full extension) the spring is at its
//     natural length at x = targetPosition × suspensionDistance, and the body is pushed along up
//     at the wheel centre by max(0, spring·(x − that) + damper·ẋ): the wheel's load.
//   Forward: motor torque ÷ radius drives, brake torque ÷ radius opposes the rolling speed (never
//     reversing it); the tyre passes at most forwardFriction's peak × load, and a demand beyond it
//     slips onto the falling part of the curve.
//   Sideways: slip = sideways speed at the contact ÷ max(1 m/s, ground speed); the tyre pushes
//     against it with sidewaysFriction(slip) × load, never more than stops the sideways motion
//     within the step.
// A disabled wheel, or one whose body is gone, disabled or kinematic, applies nothing; only a
// wheel that found ground in the last step is grounded (a kinematic body's wheels still look).
//
//   WheelCollider& wheel = wheelObject.AddComponent<WheelCollider>();
//   wheel.SetMotorTorque(400);
//   wheel.SetSteerAngle(20);  // toward +x

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Engine {

class Collider;
class PhysicsWorld;
class RigidBody;

class WheelCollider final : public Component {
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider& other) = default;
  ~WheelCollider() override;

  // Metres, above 0; default 0.5.
  float Radius() const { return radius_; }
  bool SetRadius(float metres);
  // Metres of travel, at least 0; default 0.3.
  float SuspensionDistance() const { return suspensionDistance_; }
  bool SetSuspensionDistance(float metres);
  // Suspension top in the object's axes; default 0.
  Vector3 Center() const { return center_; }
  bool SetCenter(const Vector3& center);
  // N/m and N·s/m, at least 0; defaults 35000 and 4500.
  float Spring() const { return spring_; }
  bool SetSpring(float newtonsPerMetre);
  float Damper() const { return damper_; }
  bool SetDamper(float newtonSecondsPerMetre);
  // 0 (full extension) to 1 (full compression); default 0.5.
  float TargetPosition() const { return targetPosition_; }
  bool SetTargetPosition(float fraction);
  const WheelFrictionCurve& ForwardFriction() const { return forwardFriction_; }
  bool SetForwardFriction(const WheelFrictionCurve& curve);
  const WheelFrictionCurve& SidewaysFriction() const { return sidewaysFriction_; }
  bool SetSidewaysFriction(const WheelFrictionCurve& curve);
  // N·m; motor may be negative (reverse), brake at least 0; defaults 0.
  float MotorTorque() const { return motorTorque_; }
  bool SetMotorTorque(float newtonMetres);
  float BrakeTorque() const { return brakeTorque_; }
  bool SetBrakeTorque(float newtonMetres);
  // Degrees about the object's up; positive turns the wheel toward +x. Default 0.
  float SteerAngle() const { return steerAngle_; }
  bool SetSteerAngle(float degrees);

  // As of the last fixed step.
  bool IsGrounded() const { return state_.grounded; }
  // The contact of the last step; false (hit untouched) when not grounded.
  bool GetGroundHit(WheelHit& hit) const;
  // Revolutions per minute of the wheel about its axle.
  float Rpm() const { return state_.rpm; }
  // The wheel centre on its suspension and its rotation (body, steer, then spin about the axle),
  // as of the last step; where the object says while the wheel has no body.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;

  // Scene-file check: every number finite, a radius above 0, travel, spring, damper and brake of
  // at least 0, a target position from 0 to 1, friction curves with slips above 0.
  bool Validate(std::string& problem) const override;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  void OnTransformParentChanged() final;

 private:
  friend class PhysicsWorld;
  friend void RegisterPhysicsTypes();

  bool Refuse(const char* what, const char* rule) const;
  bool SetNumber(float& member, float value, bool valid, const char* what, const char* rule);
  void Lose();

  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  Vector3 center_;
  float spring_ = 35000;
  float damper_ = 4500;
  float targetPosition_ = 0.5f;
  WheelFrictionCurve forwardFriction_;
  WheelFrictionCurve sidewaysFriction_ = DefaultSidewaysFriction();
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;

  // What the world keeps between steps; a copy starts fresh.
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
    PhysicsWorld* world = nullptr;
    RigidBody* body = nullptr;
    std::uint64_t seenAttachEpoch = 0;
    bool grounded = false;
    WheelHit hit;  // its collider is read from `ground`, which reads null once that is destroyed
    Handle<Collider> ground;
    float compression = 0;  // metres
    float rpm = 0;
    float spin = 0;  // degrees turned about the axle, kept within one turn
  } state_;
};

}  // namespace Engine
