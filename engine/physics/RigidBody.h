#pragma once
// A body the physics world moves. The colliders on its object and on its children (down to the
// next body) form one shape; mass centre and inertia come from the solid (non-trigger) ones.
//
// Every setter may be called at any time, callbacks included; what it changes takes effect at the
// next fixed step. A transform written by code (its change stamp moved) moves the body there
// before the next step (a teleport); after the step the body writes its pose back.
//
//   RigidBody& body = car.AddComponent<RigidBody>();
//   body.SetMass(1200);
//   body.AddForce({0, 0, 5000}, ForceMode::Impulse);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

namespace Engine {

class Collider;
class PhysicsWorld;
struct BodyInternals;

// Axes a body may not move along or turn about; combine with |.
enum class RigidBodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = 0x07,
  FreezeRotation = 0x38,
  FreezeAll = 0x3f,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasConstraint(RigidBodyConstraints set, RigidBodyConstraints axis) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(axis)) != 0;
}

enum class CollisionDetectionMode : std::uint8_t {
  Discrete,    // contacts found at the step's end poses only
  Continuous,  // a fast body is stopped where it first touches, so it never passes through
};

class RigidBody final : public Component {
 public:
  RigidBody();
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  // kg, above 0; default 1.
  float Mass() const { return mass_; }
  bool SetMass(float kg);
  // Per second: each step v ← v·max(0, 1 − drag·dt). Default 0, angular 0.05.
  float Drag() const { return drag_; }
  bool SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  bool SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { useGravity_ = use; }
  // A kinematic body moves only where code puts it; it pushes dynamic bodies and is not pushed.
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  // Off: the body's colliders touch nothing and raise no contacts (casts still see them).
  bool DetectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect) { detectCollisions_ = detect; }
  RigidBodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidBodyConstraints constraints) { constraints_ = constraints; }
  CollisionDetectionMode CollisionDetection() const { return detection_; }
  void SetCollisionDetection(CollisionDetectionMode mode) { detection_ = mode; }
  // rad/s; default 7.
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  bool SetMaxAngularVelocity(float radiansPerSecond);
  // Drawn between fixed steps (when the world interpolates too); default on.
  bool Interpolate() const { return interpolate_; }
  void SetInterpolate(bool interpolate) { interpolate_ = interpolate; }

  // m/s and rad/s, world axes. A write wakes a sleeping body.
  Vector3 Velocity() const { return velocity_; }
  bool SetVelocity(const Vector3& velocity);
  Vector3 AngularVelocity() const { return angularVelocity_; }
  bool SetAngularVelocity(const Vector3& radiansPerSecond);
  // World velocity of a world point fixed to the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // The true pose (the transform's).
  Vector3 Position() const;
  Quaternion Rotation() const;
  // Teleports: the body is there at the next step, with its velocity.
  bool SetPosition(const Vector3& position);
  bool SetRotation(const Quaternion& rotation);
  // A kinematic body travels there during the next step (other bodies see the implied velocity);
  // a dynamic one is put there, its velocity kept.
  bool MovePosition(const Vector3& position);
  bool MoveRotation(const Quaternion& rotation);

  // Mass centre in the object's axes and in the world, from the solid colliders (the object's
  // origin while it has none).
  Vector3 CenterOfMass() const { return centerOfMass_; }
  Vector3 WorldCenterOfMass() const;

  // Forces and torques in world or the body's own axes. What is added between two steps applies
  // once, at the next step. Refused (reported, naming the object) when not finite.
  bool AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  bool AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  bool AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  bool AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  bool AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

  // Zeroes both velocities and holds the body where it is, against gravity and contacts, until
  // WakeUp, a velocity write, a force, a move or a teleport.
  void Sleep();
  void WakeUp() { asleep_ = false; }
  bool IsSleeping() const { return asleep_; }

  // Scene-file check: a finite mass above 0, finite drags and cap of at least 0, finite velocities.
  bool Validate(std::string& problem) const override;

  std::unique_ptr<Component> Clone() const override;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  void OnTransformParentChanged() final;

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;
  friend void RegisterPhysicsTypes();

  bool CheckFinite(const Vector3& v, const char* what) const;
  bool CheckFinite(const Quaternion& q, const char* what) const;

  // Settings (each with its unit and default above).
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  bool interpolate_ = true;
  RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;

  // State the world reads before a step and writes after it.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool asleep_ = false;
  Vector3 centerOfMass_;
  // Added since the last step, world axes: summed forces and torques by mode.
  Vector3 force_, acceleration_, impulse_, velocityChange_;
  Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;

  bool structureDirty_ = true;  // mass changed: mass frame and inertia are rebuilt
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<BodyInternals> internals_;
};

}  // namespace Engine
