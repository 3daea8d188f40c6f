// Ray and sphere casts and overlap tests against the world, by layer mask, with or without
// triggers. Casts allocate nothing.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletInternals.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

// Whether a cast may report this collider.
struct QueryFilter {
  LayerMask mask;
  bool triggers;
  // The exact test, made for each collider found. AcceptsObject only looks at the whole Bullet
  // object, and an object can stand for several colliders on different layers.
  bool Accepts(const Collider* c) const {
    return c && mask.Contains(c->GetGameObject().Layer()) && (triggers || !c->IsTrigger());
  }
  // A cheap early test on the object's group bits, before any shape is looked at. It may let too
  // much through: with a mask of 0x100, an object whose group is 0x101 passes, and Accepts then
  // refuses its collider on layer 0.
  bool AcceptsObject(const btBroadphaseProxy* proxy) const {
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask.value) != 0;
  }
};

// Refuses input that would give a meaningless cast. A zero direction has no unit vector, and a NaN
// maxDistance fails the comparison with 0. An infinite maxDistance passes, since the callers cap
// it.
bool Usable(const Vector3& origin, const Vector3& direction, float maxDistance) {
  return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) && std::isfinite(direction.x) &&
         std::isfinite(direction.y) && std::isfinite(direction.z) && direction.SqrMagnitude() > 0 && maxDistance > 0;
}

// Keeps the nearest accepted hit. Bullet shortens the search to the fraction that addSingleResult
// returns, so a refused hit returns the fraction unchanged and the ray goes on to what lies behind
// it.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, QueryFilter f, const RigidBody* ignore)
      : ClosestRayResultCallback(from, to), filter(f), ignored(ignore) {
    // Makes Bullet test rays against convex shapes with its GJK cast in place of the default
    // sub-simplex one. The flag is added to those already set.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsObject(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex, which ColliderOf
    // needs to pick the right collider. Without shape info there is no index, and -1 is passed.
    Collider* c = PhysicsWorld::ColliderOf(result.m_collisionObject,
                                           result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
    if (!filter.Accepts(c) || !c->IsActiveAndEnabled()) return m_closestHitFraction;
    if (ignored && PhysicsWorld::BodyOf(result.m_collisionObject) == ignored) return m_closestHitFraction;
    // Set only after the filters, together with the base class's point and normal, so that all of
    // them describe the same hit. A later, nearer hit overwrites them together.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  QueryFilter filter;
  const RigidBody* ignored;
  Collider* collider = nullptr;
};

// The swept-sphere counterpart of RayCallback: refused colliders leave the fraction as it was, so
// they neither stop the sweep nor hide what is behind them.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsObject(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    Collider* c = PhysicsWorld::ColliderOf(result.m_hitCollisionObject,
                                           result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
    if (!filter.Accepts(c) || !c->IsActiveAndEnabled()) return m_closestHitFraction;
    collider = c;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  QueryFilter filter;
  Collider* collider = nullptr;
};

// Collects distinct colliders into the caller's span. The first `count` entries of `out` are
// filled; the rest are not touched.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(QueryFilter f, std::span<Collider*> o) : filter(f), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsObject(proxy); }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // One side is the probe sphere (no user index), the other the collider.
    Collider* c = PhysicsWorld::ColliderOf(w0->getCollisionObject(), index0);
    // Bullet may pass the probe as either side of the contact, so the second object is tried when
    // the first yields no collider.
    if (!c) c = PhysicsWorld::ColliderOf(w1->getCollisionObject(), index1);
    if (!filter.Accepts(c) || count >= out.size()) return 0;
    // Bullet calls this once per contact point, so a collider touched at two points arrives twice
    // but is stored once. The search covers only the filled part, since the entries after it are
    // the caller's old contents.
    if (std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count), c) ==
        out.begin() + static_cast<std::ptrdiff_t>(count))
      out[count++] = c;
    return 0;
  }
  QueryFilter filter;
  std::span<Collider*> out;
  std::size_t count = 0;
};

// Needs a collider that is not null. A normal too short to be normalized is given as zero, which
// avoids dividing by a length near 0.
void FillHit(RaycastHit& hit, Collider* collider, const btVector3& point, const btVector3& normal, float distance) {
  hit.point = FromBullet(point);
  hit.normal = FromBullet(normal.fuzzyZero() ? btVector3(0, 0, 0) : normal.normalized());
  hit.distance = distance;
  hit.collider = collider;
  hit.rigidbody = collider->AttachedRigidbody();
}

}  // namespace

// Turns the trigger choice into a plain bool here, since RaycastIgnoring takes the decision
// already made.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) const {
  return RaycastIgnoring(origin, direction, hit, maxDistance, mask, QueriesTriggers(triggers), nullptr);
}

bool PhysicsWorld::RaycastIgnoring(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                   LayerMask mask, bool triggers, const RigidBody* ignore) const {
  if (!Usable(origin, direction, maxDistance)) return false;
  const Vector3 unit = direction.Normalized();
  // Caps the ray at 1,000,000 metres. The default maxDistance of 3.0e38 would overflow a float
  // once Bullet squares lengths of that size.
  const float reach = std::min(maxDistance, 1.0e6f);
  const btVector3 from = ToBullet(origin), to = ToBullet(origin + unit * reach);
  RayCallback callback(from, to, QueryFilter{mask, triggers}, ignore);
  world_->rayTest(from, to, callback);
  if (!callback.hasHit() || !callback.collider) return false;
  // Bullet gives the hit as a fraction of the way from `from` to `to`. As `unit` has length 1, the
  // fraction times `reach` is in metres: 0.25 of a reach of 10 is 2.5.
  FillHit(hit, callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
          callback.m_closestHitFraction * reach);
  return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) const {
  // Written as !(radius > 0) so that NaN is refused along with zero and negative radii.
  if (!Usable(origin, direction, maxDistance) || !(radius > 0) || !std::isfinite(radius)) return false;
  const Vector3 unit = direction.Normalized();
  const float reach = std::min(maxDistance, 1.0e6f);
  btSphereShape probe(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + unit * reach));
  SweepCallback callback(from.getOrigin(), to.getOrigin(), QueryFilter{mask, QueriesTriggers(triggers)});
  world_->convexSweepTest(&probe, from, to, callback);
  if (!callback.hasHit() || !callback.collider) return false;
  // The fraction is that of the centre's path, so the distance is the centre's travel, while the
  // point is where the surfaces meet. A sphere of radius 1 sent straight at a wall 5 metres away
  // reports about 4.
  FillHit(hit, callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
          callback.m_closestHitFraction * reach);
  return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> out, LayerMask mask,
                                QueryTriggerInteraction triggers) const {
  // An empty span could hold no result, so the test is not run for it.
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) || !(radius > 0) || out.empty())
    return 0;
  btSphereShape probe(radius);
  // The probe is a temporary object that is never added to the world: contactTest takes it
  // directly. The shape is declared before the object that points to it and so outlives it.
  btCollisionObject object;
  object.setCollisionShape(&probe);
  object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
  OverlapCallback callback(QueryFilter{mask, QueriesTriggers(triggers)}, out);
  callback.m_collisionFilterGroup = static_cast<int>(0xffffffffu);
  callback.m_collisionFilterMask = static_cast<int>(0xffffffffu);
  world_->contactTest(&object, callback);
  return static_cast<int>(callback.count);
}

}  // namespace Engine
