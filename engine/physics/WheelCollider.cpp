/*
 * Keeps a wheel's settings and reports what the last physics step found for it. The setters and
 * Validate guard the numbers that PhysicsWorld::ApplyWheelForces later reads, while that step
 * writes contact, compression and spin into `state_`. GetGroundHit and GetWorldPose only read that
 * state back. Enabling adds the wheel to a world; disabling or destroying it takes it out again.
 */
#include "engine/physics/WheelCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool AtLeast0(float v) { return std::isfinite(v) && v >= 0; }
}  // namespace

WheelCollider::~WheelCollider() {
  if (state_.world) state_.world->RemoveWheel(*this);
}

bool WheelCollider::Refuse(const char* what, const char* rule) const {
  Diagnostics::Error(std::string("Physics: ") + what + " of the wheel on '" + Name() + "' must be " + rule +
                     "; it stays as it was");
  return false;
}

// The caller works out `valid` beforehand; `member` is written only when it holds, so a refused
// value leaves the old one in place.
bool WheelCollider::SetNumber(float& member, float value, bool valid, const char* what, const char* rule) {
  if (!valid) return Refuse(what, rule);
  member = value;
  return true;
}

// Zero is refused because the step divides both torques and the rolling speed by the radius.
bool WheelCollider::SetRadius(float metres) {
  return SetNumber(radius_, metres, Finite(metres) && metres > 0, "the radius", "a finite number above 0");
}
bool WheelCollider::SetSuspensionDistance(float metres) {
  return SetNumber(suspensionDistance_, metres, AtLeast0(metres), "the suspension distance", "at least 0");
}
bool WheelCollider::SetCenter(const Vector3& center) {
  if (!Finite(center)) return Refuse("the centre", "finite");
  center_ = center;
  return true;
}
bool WheelCollider::SetSpring(float newtonsPerMetre) {
  return SetNumber(spring_, newtonsPerMetre, AtLeast0(newtonsPerMetre), "the spring", "at least 0");
}
bool WheelCollider::SetDamper(float newtonSecondsPerMetre) {
  return SetNumber(damper_, newtonSecondsPerMetre, AtLeast0(newtonSecondsPerMetre), "the damper", "at least 0");
}
// A fraction of the travel, not metres: 0.5 with a suspension distance of 0.3 puts the spring's
// natural length at 0.15 m of compression.
bool WheelCollider::SetTargetPosition(float fraction) {
  return SetNumber(targetPosition_, fraction, Finite(fraction) && fraction >= 0 && fraction <= 1, "the target position",
                   "from 0 to 1");
}
bool WheelCollider::SetMotorTorque(float newtonMetres) {
  return SetNumber(motorTorque_, newtonMetres, Finite(newtonMetres), "the motor torque", "finite");
}
bool WheelCollider::SetBrakeTorque(float newtonMetres) {
  return SetNumber(brakeTorque_, newtonMetres, AtLeast0(newtonMetres), "the brake torque", "at least 0");
}
bool WheelCollider::SetSteerAngle(float degrees) {
  return SetNumber(steerAngle_, degrees, Finite(degrees), "the steer angle", "finite");
}

bool WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve) {
  std::string problem;
  // The curve is taken whole or not at all, so one bad member keeps all of the previous curve.
  if (!curve.Valid("forwardFriction", problem)) {
    Diagnostics::Error("Physics: the wheel on '" + Name() + "' refuses the curve: " + problem);
    return false;
  }
  forwardFriction_ = curve;
  return true;
}

bool WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve) {
  std::string problem;
  if (!curve.Valid("sidewaysFriction", problem)) {
    Diagnostics::Error("Physics: the wheel on '" + Name() + "' refuses the curve: " + problem);
    return false;
  }
  sidewaysFriction_ = curve;
  return true;
}

// Stops at the first bad field and describes that one; `problem` is left alone when everything
// passes.
bool WheelCollider::Validate(std::string& problem) const {
  const auto fail = [&](const char* field, const char* rule) {
    problem = std::string("field '") + field + "' must be " + rule;
    return false;
  };
  if (!(Finite(radius_) && radius_ > 0)) return fail("radius", "a finite number above 0");
  if (!AtLeast0(suspensionDistance_)) return fail("suspensionDistance", "a finite number of at least 0");
  if (!Finite(center_)) return fail("center", "finite");
  if (!AtLeast0(spring_)) return fail("spring", "a finite number of at least 0");
  if (!AtLeast0(damper_)) return fail("damper", "a finite number of at least 0");
  if (!(Finite(targetPosition_) && targetPosition_ >= 0 && targetPosition_ <= 1))
    return fail("targetPosition", "from 0 to 1");
  if (!Finite(motorTorque_)) return fail("motorTorque", "finite");
  if (!AtLeast0(brakeTorque_)) return fail("brakeTorque", "a finite number of at least 0");
  if (!Finite(steerAngle_)) return fail("steerAngle", "finite");
  return forwardFriction_.Valid("forwardFriction", problem) && sidewaysFriction_.Valid("sidewaysFriction", problem);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!state_.grounded) return false;
  hit = state_.hit;
  // The raw pointer stored in `hit` could outlive its collider, so it is replaced by what the
  // handle reads. The call can therefore succeed with a null collider.
  hit.collider = state_.ground.Get();
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = GetTransform();
  const Quaternion frame = t.Rotation();
  // Distance from the suspension top down to the wheel centre: compression 0.1 of 0.3 leaves 0.2.
  // Off the ground the wheel hangs at full extension.
  const float travel = state_.grounded ? suspensionDistance_ - state_.compression : suspensionDistance_;
  position = t.TransformPoint(center_) - frame * Vector3::Up() * travel;
  // The rightmost turn acts first: spin about the axle, then steering, then the object's rotation.
  // Swapping the first two would make the steering axis roll with the wheel.
  rotation =
      frame * Quaternion::AngleAxis(steerAngle_, Vector3::Up()) * Quaternion::AngleAxis(state_.spin, Vector3::Right());
}

// Forgets the contact but keeps `rpm` and `spin`, from which ApplyWheelForces goes on turning a
// wheel that is in the air.
void WheelCollider::Lose() {
  state_.grounded = false;
  state_.hit = WheelHit{};
  state_.ground = nullptr;
  state_.compression = 0;
}

void WheelCollider::OnEnable() {
  // Prefers the world the wheel is already in; without any world it isn't added.
  if (PhysicsWorld* world = state_.world ? state_.world : PhysicsWorld::Current()) world->AddWheel(*this);
}

void WheelCollider::OnDisable() {
  // Otherwise IsGrounded and GetGroundHit would keep reporting the last contact while the wheel is
  // disabled.
  Lose();
  if (state_.world) state_.world->RemoveWheel(*this);
}

// A new parent can mean a different body above. An epoch unlike the world's makes the next step
// look the body up again, which relies on the world's epoch not being 0.
void WheelCollider::OnTransformParentChanged() { state_.seenAttachEpoch = 0; }

}  // namespace Engine
