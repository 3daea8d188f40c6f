/*
 * Forwards static calls to the current PhysicsWorld, which is looked up anew on each call and
 * never kept. Settings are read by reference through CurrentSettings, and changed through
 * ChangeSettings, which edits a copy and hands it back whole. Without a world, reads give the
 * defaults, changes are dropped with a warning, and casts and overlap tests report nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Diagnostics.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// The defaults are static because a reference to them is returned. With a world, the reference
// points at what the world hands out, so callers take the value they need at once and do not keep
// it.
const PhysicsSettings& CurrentSettings() {
  static const PhysicsSettings defaults;
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Settings() : defaults;
}

template <typename Change>
void ChangeSettings(Change&& change) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) {
    Diagnostics::Warning("Physics: there is no physics world; the setting is not kept");
    return;
  }
  PhysicsSettings settings = world->Settings();
  change(settings);
  world->SetSettings(settings);
}
}  // namespace

Vector3 Physics::Gravity() { return CurrentSettings().gravity; }
void Physics::SetGravity(const Vector3& gravity) {
  ChangeSettings([&](PhysicsSettings& s) { s.gravity = gravity; });
}
bool Physics::QueriesHitTriggers() { return CurrentSettings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) {
  ChangeSettings([&](PhysicsSettings& s) { s.queriesHitTriggers = hit; });
}
// A layer out of range collides with nothing in LayersCollide, so it reads as ignored here: layer
// 40 gives true with any partner.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return !CurrentSettings().LayersCollide(layer1, layer2);
}
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  ChangeSettings([&](PhysicsSettings& s) { s.SetLayersCollide(layer1, layer2, !ignore); });
}

// Without a world the call stops at the null test, and `hit` is left as the caller passed it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world && world->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world && world->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> out, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->OverlapSphere(center, radius, out, mask, triggers) : 0;
}

}  // namespace Engine
