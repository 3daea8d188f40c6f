#pragma once
// The physics world's Bullet side: what each body and collider keeps there, and conversions.
// Included by the physics sources only.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class RigidBody;

inline btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

// What a Bullet collision object stands for (its user index).
enum class HostKind : int { Body = 1, Collider = 2 };

struct Pose {
  Vector3 position;
  Quaternion rotation;
};

struct ColliderInternals {
  std::unique_ptr<btCollisionShape> shape;
  // Its own Bullet object, for a trigger or for a solid collider that rides no body.
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
  // As the collider was last placed in the world.
  RigidBody* builtBody = nullptr;
  bool placed = false;
  bool builtTrigger = false;
  int builtLayer = 0;
  std::uint32_t builtShapeVersion = ~0u;
  std::uint64_t builtContent = 0;
  Vector3 builtScale{-1, -1, -1};
  std::uint64_t seenWorldStamp = ~0ull;
  // Latest change stamp of the transforms between the collider and its body, when placed.
  std::uint64_t relativeStamp = 0;
  btTransform offset = btTransform::getIdentity();  // shape pose in the body's (object's) frame
  bool removed = false;                             // disabled or destroyed since the last step
};

struct BodyInternals {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;  // a compound, or an empty shape without solids
  btCollisionShape* active = nullptr;       // the shape in use: `shape`, or the one solid's own
  bool inWorld = false;
  bool shapeDirty = true;
  bool builtKinematic = false;
  bool builtDetect = true;
  std::uint32_t builtGroup = 0, builtMask = 0;
  std::vector<Collider*> solids;                       // compound children, by child index
  std::vector<Collider*> riders;                       // triggers riding the body, with their own objects
  btTransform principal = btTransform::getIdentity();  // mass frame in the object's frame
  std::uint64_t seenWorldStamp = ~0ull;
  Pose previous, current;  // true poses after the last two steps, for drawing between them
  bool hasPrevious = false;
  int groundedWheels = 0;  // wheels on the ground in this step
  Pose lastGood;
  // Before the step, for impact speeds.
  btVector3 velocityBefore{0, 0, 0}, angularBefore{0, 0, 0}, centerBefore{0, 0, 0};
};

}  // namespace Engine
