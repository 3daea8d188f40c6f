/*
 * Holds the settings, velocities and pending forces of one body and checks every vector, rotation
 * and number written to them. No function here calls Bullet: setters store values, and the world
 * reads them at its next step. Forces and torques gather in one sum per mode, while moves are kept
 * as a target with a flag. Most writes that should set the body in motion also clear asleep_.
 * Enabling and disabling link the body to a PhysicsWorld and unlink it, and the world itself sets
 * and clears world_.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

RigidBody::RigidBody() : internals_(std::make_unique<BodyInternals>()) {}

// Copies settings and velocities only. Pending forces, moves, sleep and the world link start
// fresh, and the copy gets its own internals, so it enters a world through its own OnEnable.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      detectCollisions_(other.detectCollisions_),
      interpolate_(other.interpolate_),
      constraints_(other.constraints_),
      detection_(other.detection_),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_),
      internals_(std::make_unique<BodyInternals>()) {}

// The world lists bodies by raw pointer, so the body has to leave before its memory goes. If the
// world died first, it has already set world_ to null.
RigidBody::~RigidBody() {
  if (world_) world_->ForgetBody(*this);
}

std::unique_ptr<Component> RigidBody::Clone() const { return std::make_unique<RigidBody>(*this); }

// Reports the first problem only: with a bad mass and a bad drag, the text names the mass. When
// all fields pass, problem is left untouched.
bool RigidBody::Validate(std::string& problem) const {
  if (!(std::isfinite(mass_) && mass_ > 0))
    problem = "field 'mass' must be a finite number above 0";
  else if (!(std::isfinite(drag_) && drag_ >= 0))
    problem = "field 'drag' must be a finite number of at least 0";
  else if (!(std::isfinite(angularDrag_) && angularDrag_ >= 0))
    problem = "field 'angularDrag' must be a finite number of at least 0";
  else if (!(std::isfinite(maxAngularVelocity_) && maxAngularVelocity_ >= 0))
    problem = "field 'maxAngularVelocity' must be a finite number of at least 0";
  else if (!Finite(velocity_))
    problem = "field 'velocity' must be finite";
  else if (!Finite(angularVelocity_))
    problem = "field 'angularVelocity' must be finite";
  else
    return true;
  return false;
}

bool RigidBody::CheckFinite(const Vector3& v, const char* what) const {
  if (Finite(v)) return true;
  Diagnostics::Error(std::string("Physics: ") + what + " of the body of '" + Name() +
                     "' must be finite; it is refused");
  return false;
}

bool RigidBody::CheckFinite(const Quaternion& q, const char* what) const {
  if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) return true;
  Diagnostics::Error(std::string("Physics: ") + what + " of the body of '" + Name() +
                     "' must be finite; it is refused");
  return false;
}

bool RigidBody::SetMass(float kg) {
  if (!(std::isfinite(kg) && kg > 0)) {
    Diagnostics::Error("Physics: the mass of the body of '" + Name() + "' must be above 0; it stays " +
                       std::to_string(mass_));
    return false;
  }
  mass_ = kg;
  // Inertia depends on the mass, so the mass frame has to be rebuilt. The other setters here need
  // no such mark.
  structureDirty_ = true;
  return true;
}

bool RigidBody::SetDrag(float drag) {
  // Infinity passes the comparison with 0, so the finite test is needed as well. NaN fails both.
  if (!(std::isfinite(drag) && drag >= 0)) {
    Diagnostics::Error("Physics: the drag of the body of '" + Name() + "' must be at least 0; it stays as it was");
    return false;
  }
  drag_ = drag;
  return true;
}

bool RigidBody::SetAngularDrag(float drag) {
  if (!(std::isfinite(drag) && drag >= 0)) {
    Diagnostics::Error("Physics: the angular drag of the body of '" + Name() +
                       "' must be at least 0; it stays as it was");
    return false;
  }
  angularDrag_ = drag;
  return true;
}

bool RigidBody::SetMaxAngularVelocity(float radiansPerSecond) {
  if (!(std::isfinite(radiansPerSecond) && radiansPerSecond >= 0)) {
    Diagnostics::Error("Physics: the angular speed cap of the body of '" + Name() +
                       "' must be at least 0; it stays as it was");
    return false;
  }
  maxAngularVelocity_ = radiansPerSecond;
  return true;
}

void RigidBody::SetKinematic(bool kinematic) { isKinematic_ = kinematic; }

bool RigidBody::SetVelocity(const Vector3& velocity) {
  if (!CheckFinite(velocity, "the velocity")) return false;
  velocity_ = velocity;
  // Any accepted write wakes the body, even one of zero velocity.
  asleep_ = false;
  return true;
}

bool RigidBody::SetAngularVelocity(const Vector3& radiansPerSecond) {
  if (!CheckFinite(radiansPerSecond, "the angular velocity")) return false;
  angularVelocity_ = radiansPerSecond;
  asleep_ = false;
  return true;
}

// Adds the turning part, angular velocity cross arm, to the velocity of the mass centre. Turning
// at 2 rad/s about y, a point 3 m along x from the centre gains 6 m/s along -z.
Vector3 RigidBody::GetPointVelocity(const Vector3& worldPoint) const {
  return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

Vector3 RigidBody::Position() const { return GetTransform().Position(); }
Quaternion RigidBody::Rotation() const { return GetTransform().Rotation(); }

// Writes the transform straight away, so Position() returns the new place at once. The world
// notices through the transform's change stamp.
bool RigidBody::SetPosition(const Vector3& position) {
  if (!CheckFinite(position, "the position")) return false;
  GetTransform().SetPosition(position);
  asleep_ = false;
  return true;
}

bool RigidBody::SetRotation(const Quaternion& rotation) {
  if (!CheckFinite(rotation, "the rotation")) return false;
  GetTransform().SetRotation(rotation);
  asleep_ = false;
  return true;
}

// Unlike SetPosition this leaves the transform alone, so Position() still gives the old place
// until the step. A second call before then replaces the first target.
bool RigidBody::MovePosition(const Vector3& position) {
  if (!CheckFinite(position, "the move position")) return false;
  movePosition_ = position;
  hasMovePosition_ = true;
  asleep_ = false;
  return true;
}

bool RigidBody::MoveRotation(const Quaternion& rotation) {
  if (!CheckFinite(rotation, "the move rotation")) return false;
  // Normalized here because callers may pass a rotation that is not of unit length.
  moveRotation_ = rotation.Normalized();
  hasMoveRotation_ = true;
  asleep_ = false;
  return true;
}

// centerOfMass_ is in the object's axes, so the result follows the transform even when it was
// moved since the last step.
Vector3 RigidBody::WorldCenterOfMass() const { return GetTransform().TransformPoint(centerOfMass_); }

// The mode only picks the sum to add to. Two forces of 100 along one axis leave 200 in force_;
// neither mass nor step length enters here.
bool RigidBody::AddForce(const Vector3& force, ForceMode mode) {
  if (!CheckFinite(force, "a force")) return false;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
  asleep_ = false;
  return true;
}

bool RigidBody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  if (!CheckFinite(force, "a force")) return false;
  // Turned into world axes with the rotation at the time of the call. If the body turns before the
  // step, the stored force does not turn with it.
  return AddForce(Rotation() * force, mode);
}

bool RigidBody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!CheckFinite(torque, "a torque")) return false;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      angularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      angularVelocityChange_ += torque;
      break;
  }
  asleep_ = false;
  return true;
}

bool RigidBody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  if (!CheckFinite(torque, "a torque")) return false;
  // As with AddRelativeForce, the current rotation is used and the sum is kept in world axes.
  return AddTorque(Rotation() * torque, mode);
}

bool RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  // Both inputs are checked before anything is added, so a bad point cannot leave the force
  // applied without its torque.
  if (!CheckFinite(force, "a force") || !CheckFinite(worldPoint, "the point of a force")) return false;
  AddForce(force, mode);
  // The torque is arm cross force, in the same mode as the force. An arm of 2 along z with a force
  // of 10 along y gives -20 about x; a force through the mass centre gives none.
  return AddTorque(Vector3::Cross(worldPoint - WorldCenterOfMass(), force), mode);
}

void RigidBody::Sleep() {
  velocity_ = angularVelocity_ = Vector3::Zero();
  // The pending sums are cleared too, or forces added before the call would act as soon as the
  // body woke.
  force_ = acceleration_ = impulse_ = velocityChange_ = Vector3::Zero();
  torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vector3::Zero();
  asleep_ = true;
}

void RigidBody::OnEnable() {
  // Keeps a world it already belongs to, else joins the newest. With no world yet nothing happens
  // here, and the PhysicsWorld constructor picks up enabled bodies later.
  if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Current()) world->AddBody(*this);
}

void RigidBody::OnDisable() {
  // Removal sets world_ to null, so the destructor does not remove the body a second time.
  if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnTransformParentChanged() {
  // A new parent can change which body the colliders below belong to, so the attachments are
  // marked for another look.
  if (world_) world_->HierarchyChanged();
}

}  // namespace Engine
