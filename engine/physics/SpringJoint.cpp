/*
 * Holds a spring joint's settings, its membership in a physics world, and the world's pass that
 * turns all its joints into forces. Setters check a value before storing it, and Validate applies
 * the same limits to fields that were filled in without them. OnEnable and OnDisable add the joint
 * to and remove it from a world, whose ApplySpringForces then reads the joint's fields directly on
 * each run. Joint and world share `joined_`, which tells a joint meant for a world point from one
 * whose connected body has gone.
 */
#include "engine/physics/SpringJoint.h"

#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool AtLeast0(float v) { return std::isfinite(v) && v >= 0; }
// Anchors nearer than this have no direction to push along.
constexpr float kCoincident = 1e-6f;
}  // namespace

// Copies settings only. `world_` stays null, so destroying a copy that was never enabled doesn't
// touch the original's world, and distance and warnings start afresh.
SpringJoint::SpringJoint(const SpringJoint& other)
    : Component(other),
      anchor_(other.anchor_),
      connectedBody_(other.connectedBody_),
      connectedAnchor_(other.connectedAnchor_),
      spring_(other.spring_),
      damper_(other.damper_),
      minDistance_(other.minDistance_),
      maxDistance_(other.maxDistance_) {}

SpringJoint::~SpringJoint() {
  if (world_) world_->RemoveSpring(*this);
}

// Returns false in every case, so a setter can report and fail in one statement.
bool SpringJoint::Refuse(const char* what, const char* rule) const {
  Diagnostics::Error(std::string("Physics: ") + what + " of the spring joint on '" + Name() + "' must be " + rule +
                     "; it stays as it was");
  return false;
}

// `warned` is one of the joint's own flags, passed by the caller so that each cause is reported
// separately instead of on every step.
void SpringJoint::WarnOnce(bool& warned, const char* what) const {
  if (warned) return;
  warned = true;
  Diagnostics::Warning("Physics: the spring joint on '" + Name() + "' " + what + "; it applies no force");
}

bool SpringJoint::SetAnchor(const Vector3& anchor) {
  if (!Finite(anchor)) return Refuse("the anchor", "finite");
  anchor_ = anchor;
  return true;
}

bool SpringJoint::SetConnectedBody(RigidBody* body) {
  // Compares the owning objects, since a spring between a body and itself has nothing to pull
  // against. Null skips the test and is accepted.
  if (body && &body->GetGameObject() == &GetGameObject()) return Refuse("the connected body", "another object's body");
  connectedBody_ = body;
  // Null given here means a world point by choice, so `joined_` is cleared with it.
  // `connectedAnchor_` isn't converted and from now on is read in world axes.
  joined_ = body != nullptr;
  warnedLost_ = false;
  return true;
}

bool SpringJoint::SetConnectedAnchor(const Vector3& anchor) {
  if (!Finite(anchor)) return Refuse("the connected anchor", "finite");
  connectedAnchor_ = anchor;
  return true;
}

bool SpringJoint::SetSpring(float newtonsPerMetre) {
  if (!AtLeast0(newtonsPerMetre)) return Refuse("the spring", "at least 0");
  spring_ = newtonsPerMetre;
  return true;
}

bool SpringJoint::SetDamper(float newtonSecondsPerMetre) {
  if (!AtLeast0(newtonSecondsPerMetre)) return Refuse("the damper", "at least 0");
  damper_ = newtonSecondsPerMetre;
  return true;
}

bool SpringJoint::SetMinDistance(float metres) {
  // The limits constrain each other, so order matters. On a new joint (0 and 0) a range of 2 to 5
  // needs SetMaxDistance(5) first; SetMinDistance(2) would be refused because 2 > 0.
  if (!AtLeast0(metres) || metres > maxDistance_) return Refuse("the min distance", "at least 0 and not above the max");
  minDistance_ = metres;
  return true;
}

bool SpringJoint::SetMaxDistance(float metres) {
  if (!AtLeast0(metres) || metres < minDistance_) return Refuse("the max distance", "at least the min distance");
  maxDistance_ = metres;
  return true;
}

bool SpringJoint::Validate(std::string& problem) const {
  const auto fail = [&](const char* field, const char* rule) {
    problem = std::string("field '") + field + "' must be " + rule;
    return false;
  };
  if (!Finite(anchor_)) return fail("anchor", "finite");
  if (!Finite(connectedAnchor_)) return fail("connectedAnchor", "finite");
  if (!AtLeast0(spring_)) return fail("spring", "a finite number of at least 0");
  if (!AtLeast0(damper_)) return fail("damper", "a finite number of at least 0");
  if (!AtLeast0(minDistance_)) return fail("minDistance", "a finite number of at least 0");
  if (!AtLeast0(maxDistance_)) return fail("maxDistance", "a finite number of at least 0");
  if (minDistance_ > maxDistance_) return fail("minDistance", "no more than maxDistance");
  // A handle that reads null passes: the joint then holds on to a world point.
  if (const RigidBody* other = connectedBody_.Get(); other && &other->GetGameObject() == &GetGameObject())
    return fail("connectedBody", "another object's body, not the joint's own");
  return true;
}

void SpringJoint::OnEnable() {
  // A body read from a scene file counts as joined from the start.
  if (connectedBody_) joined_ = true;
  // A joint that already has a world stays with it. With no current world either, the joint isn't
  // added.
  if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Current()) world->AddSpring(*this);
}

void SpringJoint::OnDisable() {
  if (world_) world_->RemoveSpring(*this);
}

void PhysicsWorld::ApplySpringForces() {
  for (SpringJoint* joint : springs_) {
    RigidBody* own = joint->GetComponent<RigidBody>();
    if (!own || own->world_ != this) {
      joint->WarnOnce(joint->warnedNoBody_, "has no enabled body on its object");
      continue;
    }
    RigidBody* other = joint->connectedBody_.Get();
    // A body already marked for destruction counts as gone, though its handle still reads it.
    if (other && (other->IsDestroyRequested() || other->GetGameObject().IsDestroyRequested())) other = nullptr;
    // Without this test a joint whose body is gone would pull toward `connectedAnchor_` misread as
    // a world point.
    if (joint->joined_ && (!other || other->world_ != this)) {
      joint->WarnOnce(joint->warnedLost_, "lost its connected body");
      continue;
    }
    const Vector3 from = own->GetTransform().TransformPoint(joint->anchor_);
    const Vector3 to = other ? other->GetTransform().TransformPoint(joint->connectedAnchor_) : joint->connectedAnchor_;
    const Vector3 delta = to - from;
    const float distance = delta.Magnitude();
    joint->distance_ = distance;
    // Written as a negation so that a NaN distance is skipped too, before the division by
    // `distance`.
    if (!(distance > kCoincident)) {
      joint->WarnOnce(joint->warnedCoincide_, "has coinciding anchors");
      continue;
    }
    float excess = 0;
    if (distance > joint->maxDistance_)
      excess = distance - joint->maxDistance_;
    else if (distance < joint->minDistance_)
      excess = distance - joint->minDistance_;
    // Slack between the limits, damper included. With limits 1 and 3, a distance of 3.5 gives 0.5,
    // 0.6 gives -0.4, and 2 gives 0.
    if (excess == 0) continue;
    const Vector3 direction = delta / distance;
    Vector3 separating = other ? other->GetPointVelocity(to) : Vector3::Zero();
    separating -= own->GetPointVelocity(from);
    // Positive pulls the anchors together. Spring 2000 at excess 0.5 with damper 100 gives 1200 N
    // while separating at 2 m/s, but -200 N while closing at 12 m/s.
    const float magnitude = joint->spring_ * excess + joint->damper_ * Vector3::Dot(separating, direction);
    // Large finite settings can still overflow the product, so the result is checked before it
    // reaches a body.
    if (!std::isfinite(magnitude)) continue;
    const Vector3 force = direction * magnitude;
    if (TakesForces(*own)) own->AddForceAtPosition(force, from);
    if (other && TakesForces(*other)) other->AddForceAtPosition(-force, to);
  }
}

}  // namespace Engine
