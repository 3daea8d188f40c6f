/*
 * Holds the settings shared by the collider shapes and ties a collider's life to the physics
 * world. A setter that accepts a value moves the shape version on, which is how the world learns
 * that the built shape is out of date; a refused value leaves both untouched. The component hooks
 * pass enabling, disabling, destruction and reparenting on to the world.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace Engine {

Collider::Collider() : internals_(std::make_unique<ColliderInternals>()) {}

// Only the settings are copied. The copy starts with fresh internals and with no world or body, so
// it shares no Bullet object with the original.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger_(other.isTrigger_),
      center_(other.center_),
      friction_(other.friction_),
      bounciness_(other.bounciness_),
      internals_(std::make_unique<ColliderInternals>()) {}

Collider::~Collider() {
  // Members are destroyed after this body, so internals_ still exists during the call; the derived
  // shape class is already gone, so MakeShape must not be reached from here.
  if (world_) world_->ForgetCollider(*this);
}

bool Collider::CheckSize(float value, const char* field) const {
  if (std::isfinite(value) && value >= 0) return true;
  Diagnostics::Error(std::string("Physics: ") + field + " of the collider on '" + Name() +
                     "' must be a finite number of at least 0; it stays as it was");
  return false;
}

bool Collider::SetCenter(const Vector3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    Diagnostics::Error("Physics: the centre of the collider on '" + Name() + "' must be finite; it stays as it was");
    return false;
  }
  center_ = center;
  ShapeChanged();
  return true;
}

bool Collider::SetFriction(float friction) {
  if (!CheckSize(friction, "friction")) return false;
  friction_ = friction;
  ShapeChanged();
  return true;
}

bool Collider::SetBounciness(float bounciness) {
  if (!CheckSize(bounciness, "bounciness")) return false;
  bounciness_ = bounciness;
  ShapeChanged();
  return true;
}

bool Collider::ValidSize(float value, const char* field, std::string& problem) {
  if (std::isfinite(value) && value >= 0) return true;
  problem = std::string("field '") + field + "' must be a finite number of at least 0";
  return false;
}

bool Collider::Validate(std::string& problem) const {
  if (!std::isfinite(center_.x) || !std::isfinite(center_.y) || !std::isfinite(center_.z)) {
    problem = "field 'center' must be finite";
    return false;
  }
  // The checks stop at the first failure, so `problem` names the first bad field.
  return ValidSize(friction_, "friction", problem) && ValidSize(bounciness_, "bounciness", problem);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Current()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  // The flag tells the world whether this is a plain disable or part of destroying the collider or
  // its object.
  if (world_) world_->RemoveCollider(*this, IsDestroyRequested() || GetGameObject().IsDestroyRequested());
}

void Collider::OnDestroy() {
  if (world_) world_->RemoveCollider(*this, true);
}

void Collider::OnTransformParentChanged() {
  if (world_) world_->HierarchyChanged();
}

}  // namespace Engine
