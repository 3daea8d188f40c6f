#pragma once
// The physics world as game code reaches it: gravity, the layer matrix and casts. Everything acts
// on the current PhysicsWorld; without one, casts hit nothing and gravity reads the default.
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, Vector3::Down(), hit, 10, LayerMask::GetMask({"Ground"}))) ...

#include <span>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/LayerMask.h"

namespace Engine {

class Collider;

class Physics {
 public:
  static constexpr float kInfinity = 3.0e38f;

  // m/s²; default (0, −9.81, 0).
  static Vector3 Gravity();
  static void SetGravity(const Vector3& gravity);
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);

  // The nearest hit along the ray within maxDistance metres, on colliders of the mask's layers.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere of `radius` swept from origin along direction; the hit distance is how far its
  // centre travelled.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The colliders touching the sphere, up to out.size() of them; returns how many were written.
  static int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> out,
                           LayerMask mask = LayerMask::Everything(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace Engine
