#pragma once
// The physics system of one scene system: steps Bullet in the simulation slot of every fixed step,
// hands out the contacts it gathered there, and draws bodies between steps in the interpolation
// slot. Make one at start-up, after the scene system; Physics (Physics.h) reads the current one.
//
// One step (after the fixed-step callbacks of the components), in order:
//   1. Colliders changed since the last step are placed anew (shape, trigger flag, layer, body
//      above, enabled).
//   2. Wheels cast for the ground and add their suspension and tyre forces to their bodies
//      (WheelCollider.h), in the order they were enabled.
//   3. Spring joints add their forces to both bodies (SpringJoint.h), in the order they were enabled.
//   4. Bodies: transforms written by code move their bodies there; forces, moves, drag, sleep and
//      constraints are applied to the velocities.
//   5. Bullet steps once by the fixed delta.
//   6. Bodies write their poses back to their transforms (a non-finite pose is reset, reported).
//   7. Touching pairs are read from Bullet, compared with the last step's, and their enter, stay
//      and exit callbacks run in the order of the colliders' instance ids.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Ray.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace Engine {

class Collider;
class Component;
class RigidBody;
class SceneManager;
class SpringJoint;
class WheelCollider;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(SceneManager& scenes, PhysicsSettings settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The newest live world, or null.
  static PhysicsWorld* Current();

  const PhysicsSettings& Settings() const { return settings_; }
  // Refused (reported) when the gravity is not finite.
  bool SetSettings(const PhysicsSettings& settings);

  // One fixed step by `seconds`; the simulation slot calls it with the fixed delta.
  void Step(float seconds);
  // Sets the draw-only poses of the bodies for the current frame time.
  void Interpolate();

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers) const;
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                  LayerMask mask, QueryTriggerInteraction triggers) const;
  // Fills `out` with the colliders touching the sphere, up to its size; returns how many.
  int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> out, LayerMask mask,
                    QueryTriggerInteraction triggers) const;

  // What a Bullet object (and, for a body's compound, which child) stands for; null for others.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  static RigidBody* BodyOf(const btCollisionObject* object);

  std::size_t BodyCount() const { return bodies_.size(); }
  std::size_t ColliderCount() const { return colliders_.size(); }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class SpringJoint;
  friend class WheelCollider;
  friend class ContactTracker;
  friend struct WorldFilter;

  // From the components' enable and destroy callbacks.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider, bool destroyed);
  void ForgetCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void ForgetBody(RigidBody& body);
  void HierarchyChanged() { ++attachEpoch_; }
  void AddWheel(WheelCollider& wheel);
  void RemoveWheel(WheelCollider& wheel);
  void AddSpring(SpringJoint& joint);
  void RemoveSpring(SpringJoint& joint);

  // The enabled body on the component's object or the nearest one above it.
  static RigidBody* BodyAbove(const Component& component);
  // Whether the body takes forces this step: live, in this world, dynamic and awake (its Bullet
  // side may not exist yet: what is added is applied when it is built, before the step).
  bool TakesForces(const RigidBody& body) const;
  bool RaycastIgnoring(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                       LayerMask mask, bool triggers, const RigidBody* ignore) const;

  // Step parts (WorldSync.cpp).
  void SyncColliders();
  void ApplyWheelForces(float seconds);  // WheelStep.cpp
  void ApplySpringForces();              // SpringJoint.cpp
  void PlaceCollider(Collider& collider);
  void UnplaceCollider(Collider& collider);
  void SyncBodies(float seconds);
  void RebuildBody(RigidBody& body);
  void AddBodyObject(RigidBody& body);
  void RemoveBodyObject(RigidBody& body);
  void ApplyMotion(RigidBody& body, float seconds);
  void MoveRiders(RigidBody& body);
  void WriteBack();
  void AddOwnObject(Collider& collider);
  void RemoveOwnObject(Collider& collider);
  bool QueriesTriggers(QueryTriggerInteraction triggers) const;

  SceneManager* scenes_;
  PhysicsSettings settings_;
  std::unique_ptr<btCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Collider*> colliders_;  // enabled on active objects
  std::vector<RigidBody*> bodies_;
  std::vector<WheelCollider*> wheels_;  // enabled on active objects
  std::vector<SpringJoint*> springs_;   // enabled on active objects
  std::uint64_t attachEpoch_ = 1;
  std::uint64_t seenAttachEpoch_ = 0;
  ContactTracker contacts_;
  ScopedConnection simulation_;
  ScopedConnection interpolation_;
  PhysicsWorld* previousCurrent_ = nullptr;
};

}  // namespace Engine
