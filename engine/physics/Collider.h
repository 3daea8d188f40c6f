#pragma once
// A shape the physics world sees. On an object with a body above it (or on it) the collider moves
// with that body; without one it stays where its transform puts it. A trigger touches nothing and
// reports what passes through it. Shapes scale with their object.
//
// `isTrigger`, `enabled`, the object's layer and the shape's sizes may change at any time,
// callbacks included; changes count from the next fixed step.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

class btCollisionShape;

namespace Engine {

class PhysicsWorld;
class RigidBody;
struct ColliderInternals;

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { isTrigger_ = trigger; }
  // Offset of the shape's centre in the object's axes, metres.
  Vector3 Center() const { return center_; }
  bool SetCenter(const Vector3& center);
  // Default 0.6 and 0, each 0 to 1.
  float Friction() const { return friction_; }
  bool SetFriction(float friction);
  float Bounciness() const { return bounciness_; }
  bool SetBounciness(float bounciness);

  // Scene-file check: finite centre, friction and bounciness of at least 0.
  bool Validate(std::string& problem) const override;

  // The body this collider rides (on its object or the nearest above it), as of the last step.
  RigidBody* AttachedRigidbody() const { return body_; }

 protected:
  Collider();
  Collider(const Collider& other);

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;
  void OnTransformParentChanged() final;

  // The shape's sizes changed: it is rebuilt before the next step.
  void ShapeChanged() { shapeVersion_++; }
  bool CheckSize(float value, const char* field) const;
  // Sets `problem` naming the field when the value is not a finite number of at least 0.
  static bool ValidSize(float value, const char* field, std::string& problem);

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;
  friend void RegisterPhysicsTypes();

  // A new shape at this world scale (absolute values); for a body's compound `forDynamicBody`
  // asks for a convex form.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool forDynamicBody) const = 0;
  // Moves on when what the shape is built from changes outside the collider (a mesh).
  virtual std::uint64_t ContentVersion() const { return 0; }

  bool isTrigger_ = false;
  Vector3 center_;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  std::uint32_t shapeVersion_ = 0;

  PhysicsWorld* world_ = nullptr;
  RigidBody* body_ = nullptr;
  std::unique_ptr<ColliderInternals> internals_;
};

}  // namespace Engine
