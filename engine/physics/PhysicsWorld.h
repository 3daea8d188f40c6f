#pragma once
// The physics system of one scene system: steps Bullet in the simulation slot of every fixed step,
// hands out the contacts it gathered there, and draws bodies between steps in the interpolation
// slot. Make one at start-up, after the scene system; Physics (Physics.h) reads the current one.
//
// One step, in order:
//   1. Colliders and bodies changed since the last step are placed anew (shape, trigger flag,
//      layer, body above, enabled); transforms written by code move their bodies there;
//      forces, moves, drag, sleep and constraints are applied to the velocities.
//   2. Bullet steps once by the fixed delta.
//   3. Bodies write their poses back to their transforms (a non-finite pose is reset, reported).
//   4. Touching pairs are read from Bullet, compared with the last step's, and their enter, stay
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
class RigidBody;
class SceneManager;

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

  // Step parts (WorldSync.cpp).
  void SyncColliders();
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
  std::uint64_t attachEpoch_ = 1;
  std::uint64_t seenAttachEpoch_ = 0;
  ContactTracker contacts_;
  ScopedConnection simulation_;
  ScopedConnection interpolation_;
  PhysicsWorld* previousCurrent_ = nullptr;
};

}  // namespace Engine
