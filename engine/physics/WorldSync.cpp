// The physics world before and after Bullet's step: placing colliders and bodies, applying what
// code asked of them, and writing poses back.

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/Diagnostics.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

// Scale is compared and used for shapes by magnitude, so a mirrored scale of (-2, 1, 1) counts the
// same as (2, 1, 1) and does not by itself force a new shape.
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// False as soon as one component is NaN or infinite; WriteBack uses this to stop such values
// before they reach a Transform.
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return Finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

// Decides whether a collider belongs in the world at this sync. A disabled one fails here too, but
// it stays in the list and is placed again once it passes.
bool Live(const Collider& collider) {
  return !collider.IsDestroyRequested() && !collider.GetGameObject().IsDestroyRequested() &&
         collider.IsActiveAndEnabled();
}

// The latest local change between the collider's transform and its body's (exclusive).
std::uint64_t RelativeStamp(const Collider& collider, const RigidBody* body) {
  // Walks from the collider up to, but not including, the body, or to the root without one. With
  // stamps 5 on the collider, 9 on its parent and 12 on the body the result is 9, so a body that
  // only moves itself leaves it unchanged.
  std::uint64_t stamp = 0;
  const Transform* stop = body ? &body->GetTransform() : nullptr;
  for (const Transform* t = &collider.GetTransform(); t && t != stop; t = t->Parent())
    stamp = std::max(stamp, t->ChangeStamp());
  return stamp;
}

// The collider's shape pose in its body's frame (or in the world without a body).
btTransform ShapePose(const Collider& collider, const RigidBody* body) {
  const Transform& t = collider.GetTransform();
  // The centre goes through the full transform, scale included, while the returned pose holds only
  // position and rotation; the size is carried by the shape itself.
  const Vector3 center = t.TransformPoint(collider.Center());
  if (!body) return ToBullet(center, t.Rotation());
  const Transform& bt = body->GetTransform();
  const Quaternion inverse = Quaternion::Inverse(bt.Rotation());
  // The body's scale is not divided out, so offsets stay in world units: an unrotated body at (10,
  // 0, 0) and a centre at (12, 1, 0) give the offset (2, 1, 0).
  return ToBullet(inverse * (center - bt.Position()), inverse * t.Rotation());
}

std::uint32_t LayerMaskOf(const PhysicsSettings& settings, int layer) { return settings.collisionMatrix[layer]; }

}  // namespace

// Gives a trigger, or a collider without a body, a collision object of its own. It reads the
// shape, offset and built fields, so PlaceCollider must have filled them first. The object is
// created once and reused by later placements.
void PhysicsWorld::AddOwnObject(Collider& collider) {
  ColliderInternals& c = *collider.internals_;
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(&collider);
    // The index tells whether the user pointer leads to a Collider or a RigidBody; RebuildBody
    // marks its objects with HostKind::Body.
    c.object->setUserIndex(static_cast<int>(HostKind::Collider));
  }
  btCollisionObject& object = *c.object;
  object.setCollisionShape(c.shape.get());
  // A reused object still carries the flags of its last placement, so these three are cleared
  // before being chosen again, and the other bits are kept.
  int flags =
      object.getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
  if (c.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // With a body the object is moved along by MoveRiders, hence kinematic; without one it is static
  // and moves only when its transform changes.
  flags |= c.builtBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object.setCollisionFlags(flags);
  object.setActivationState(DISABLE_DEACTIVATION);
  object.setFriction(collider.friction_);
  object.setRestitution(collider.bounciness_);
  if (c.builtBody) {
    const Transform& bt = c.builtBody->GetTransform();
    object.setWorldTransform(ToBullet(bt.Position(), bt.Rotation()) * c.offset);
  } else {
    object.setWorldTransform(c.offset);
  }
  const int group = static_cast<int>(1u << c.builtLayer);
  world_->addCollisionObject(&object, group, static_cast<int>(LayerMaskOf(settings_, c.builtLayer)));
  c.objectInWorld = true;
}

// Does nothing when the object is not in the world, which lets UnplaceCollider call it for solids
// too. The object itself is kept for the next placement.
void PhysicsWorld::RemoveOwnObject(Collider& collider) {
  ColliderInternals& c = *collider.internals_;
  if (!c.objectInWorld) return;
  world_->removeCollisionObject(c.object.get());
  c.objectInWorld = false;
}

// Undoes PlaceCollider through builtBody, not the collider's current body_: by now body_ may
// already name another body, while the lists to clean belong to the old one.
void PhysicsWorld::UnplaceCollider(Collider& collider) {
  ColliderInternals& c = *collider.internals_;
  if (!c.placed) return;
  RemoveOwnObject(collider);
  if (RigidBody* body = c.builtBody) {
    BodyInternals& b = *body->internals_;
    if (std::erase(b.solids, &collider)) {
      // Its shape is going: the body leaves the world until its next rebuild.
      b.shapeDirty = true;
      RemoveBodyObject(*body);
    }
    std::erase(b.riders, &collider);
  }
  c.placed = false;
  c.builtBody = nullptr;
}

// Expects an unplaced collider: it appends to the body's lists without looking for duplicates, so
// SyncColliders calls UnplaceCollider first.
void PhysicsWorld::PlaceCollider(Collider& collider) {
  ColliderInternals& c = *collider.internals_;
  RigidBody* body = collider.body_;
  const Vector3 scale = Abs(collider.GetTransform().LossyScale());
  const bool dynamic = body && !body->isKinematic_;
  // A shape is reused only if everything it was made from is unchanged. UnplaceCollider clears
  // builtBody, so a collider under a body gets a new shape each time it is placed again, while one
  // without a body can keep its own.
  if (!c.shape || c.builtShapeVersion != collider.shapeVersion_ || c.builtContent != collider.ContentVersion() ||
      !(c.builtScale == scale) || (c.builtBody != body) || c.builtTrigger != collider.isTrigger_) {
    c.shape = collider.MakeShape(scale, dynamic && !collider.isTrigger_);
    c.builtShapeVersion = collider.shapeVersion_;
    c.builtContent = collider.ContentVersion();
    c.builtScale = scale;
  }
  // Records what this placement was built from. SyncColliders compares these values to find
  // changes, and AddOwnObject below reads them, so they must be set before it runs.
  c.builtBody = body;
  c.builtTrigger = collider.isTrigger_;
  c.builtLayer = collider.GetGameObject().Layer();
  c.offset = ShapePose(collider, body);
  c.relativeStamp = RelativeStamp(collider, body);
  c.seenWorldStamp = collider.GetTransform().WorldChangeStamp();
  c.placed = true;
  // A solid collider becomes part of its body's shape, which takes effect when SyncBodies rebuilds
  // the body. A trigger cannot share that shape, as it must not push anything, so it rides along
  // as a separate object.
  if (body && !collider.isTrigger_) {
    BodyInternals& b = *body->internals_;
    b.solids.push_back(&collider);
    b.shapeDirty = true;
  } else {
    if (body) body->internals_->riders.push_back(&collider);
    AddOwnObject(collider);
  }
}

// Brings each collider's placement up to date, doing as little as the change allows: nothing, a
// new pose, or a full unplace and place. Solids it touches leave their body marked for SyncBodies
// to rebuild.
void PhysicsWorld::SyncColliders() {
  // The search for the body above a collider is repeated only when the attach epoch has moved on;
  // otherwise the body found earlier stands.
  const bool reattach = attachEpoch_ != seenAttachEpoch_;
  seenAttachEpoch_ = attachEpoch_;
  for (std::size_t i = 0; i < colliders_.size();) {
    Collider& collider = *colliders_[i];
    ColliderInternals& c = *collider.internals_;
    if (!Live(collider)) {
      UnplaceCollider(collider);
      if (c.removed) {
        colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(i));
        collider.world_ = nullptr;
        collider.body_ = nullptr;
        c.removed = false;
        // Erasing shifts the next collider into slot i, so the index must not advance or that one
        // would be skipped.
        continue;
      }
      ++i;
      continue;
    }
    if (reattach) collider.body_ = BodyAbove(collider);
    const Transform& transform = collider.GetTransform();
    const std::uint64_t worldStamp = transform.WorldChangeStamp();
    bool replace = !c.placed || c.builtBody != collider.body_ || c.builtTrigger != collider.isTrigger_ ||
                   c.builtShapeVersion != collider.shapeVersion_ || c.builtContent != collider.ContentVersion() ||
                   c.builtLayer != collider.GetGameObject().Layer();
    // The world stamp is a cheap first test: scale and relative stamps are looked at only after
    // the transform or something above it has changed.
    if (!replace && worldStamp != c.seenWorldStamp) {
      c.seenWorldStamp = worldStamp;
      if (!(Abs(transform.LossyScale()) == c.builtScale)) {
        replace = true;
      } else if (!c.builtBody) {
        // Without a body a move needs no new shape or object. The bounding box must be refreshed
        // as well, or the broadphase would still look for the collider in its old place.
        c.offset = ShapePose(collider, nullptr);
        c.object->setWorldTransform(c.offset);
        world_->updateSingleAabb(c.object.get());
      } else if (RelativeStamp(collider, c.builtBody) != c.relativeStamp) {
        replace = true;  // moved within its body
      }
    }
    if (replace) {
      UnplaceCollider(collider);
      PlaceCollider(collider);
    }
    ++i;
  }
}

void PhysicsWorld::RemoveBodyObject(RigidBody& body) {
  BodyInternals& b = *body.internals_;
  if (!b.inWorld) return;
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

// The body has one filter for all its solids, so their layers are joined: solids on layers 0 and 3
// give group 1 | 8 = 9 and the union of both layers' masks. Without solids the body's own layer is
// used.
void PhysicsWorld::AddBodyObject(RigidBody& body) {
  BodyInternals& b = *body.internals_;
  std::uint32_t group = 0, mask = 0;
  for (const Collider* solid : b.solids) {
    group |= 1u << solid->internals_->builtLayer;
    mask |= LayerMaskOf(settings_, solid->internals_->builtLayer);
  }
  if (b.solids.empty()) {
    const int layer = body.GetGameObject().Layer();
    group = 1u << layer;
    mask = LayerMaskOf(settings_, layer);
  }
  b.builtGroup = group;
  b.builtMask = mask;
  // ApplyMotion compares this with the current setting and rebuilds the body when they differ.
  b.builtDetect = body.detectCollisions_;
  world_->addRigidBody(b.body.get(), static_cast<int>(group), static_cast<int>(mask));
  b.inWorld = true;
}

// Rebuilds shape, mass frame, flags and filter with the body out of the world, then adds it again.
// The btRigidBody is created once and reused, so references to it outlive a rebuild.
void PhysicsWorld::RebuildBody(RigidBody& body) {
  BodyInternals& b = *body.internals_;
  RemoveBodyObject(body);
  // Placement order varies as colliders come and go; sorting by id fixes the child order and which
  // solid comes first, whose friction and bounciness the body takes below.
  std::sort(b.solids.begin(), b.solids.end(),
            [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
  // A sleeping body is built as kinematic with zero mass, so contacts cannot push it.
  const bool kinematic = body.isKinematic_ || body.asleep_;
  btVector3 inertia(0, 0, 0);
  b.principal.setIdentity();
  b.active = nullptr;
  if (b.solids.empty()) {
    b.shape = std::make_unique<btEmptyShape>();
    b.active = b.shape.get();
    // A unit cube's inertia is m(1 + 1) / 12 = m / 6 about each axis, so mass 3 gives 0.5.
    inertia = btVector3(1, 1, 1) * btScalar(body.mass_ / 6.0f);  // a unit cube's
  } else if (b.solids.size() == 1) {
    // One solid is the body's shape itself (continuous detection needs a convex one): the mass
    // frame is the shape's.
    ColliderInternals& c = *b.solids.front()->internals_;
    // b.shape owns only shapes made here. In this case b.active points at the collider's shape,
    // which must therefore outlive its use by the body; UnplaceCollider takes the body out of the
    // world before that shape can be replaced.
    b.shape.reset();
    b.active = c.shape.get();
    b.principal = c.offset;
    b.active->calculateLocalInertia(body.mass_, inertia);
  } else {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    std::vector<btScalar> masses;
    masses.reserve(b.solids.size());
    btScalar volume = 0;
    for (Collider* solid : b.solids) {
      ColliderInternals& c = *solid->internals_;
      compound->addChildShape(c.offset, c.shape.get());
      btVector3 lo, hi;
      c.shape->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 extent = (hi - lo).absolute();
      // Mass is shared out by the volume of each child's bounding box. The floor keeps a flat
      // shape from weighing nothing and the total from being zero in the division below.
      const btScalar v = std::max<btScalar>(extent.x() * extent.y() * extent.z(), btScalar(1e-9));
      masses.push_back(v);
      volume += v;
    }
    // With volumes 1 and 3 and a mass of 8, the children get 1 / 4 * 8 = 2 and 3 / 4 * 8 = 6.
    for (btScalar& m : masses) m = m / volume * body.mass_;
    compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
    // Children relative to the mass frame.
    const btTransform toMass = b.principal.inverse();
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      compound->updateChildTransform(i, toMass * compound->getChildTransform(i), false);
    // The child updates above pass false to put off this work, so the bounds are computed once for
    // all of them.
    compound->recalculateLocalAabb();
    b.shape = std::move(compound);
    b.active = b.shape.get();
  }
  // Bullet takes a zero inertia as an axis that cannot turn, so each axis gets a small floor. The
  // negated comparison also replaces NaN, which a plain less-than test would let through.
  for (int axis = 0; axis < 3; ++axis)
    if (!(inertia[axis] > btScalar(1e-6))) inertia[axis] = btScalar(1e-6);
  body.centerOfMass_ = FromBullet(b.principal.getOrigin());
  const btScalar mass = kinematic ? 0 : body.mass_;
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.active, kinematic ? btVector3(0, 0, 0) : inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&body);
    b.body->setUserIndex(static_cast<int>(HostKind::Body));
    b.body->setActivationState(DISABLE_DEACTIVATION);
    // ApplyMotion applies drag itself; damping in Bullet as well would slow the body twice.
    b.body->setDamping(0, 0);
    b.body->setSleepingThresholds(0, 0);
  } else {
    b.body->setCollisionShape(b.active);
    b.body->setMassProps(mass, kinematic ? btVector3(0, 0, 0) : inertia);
  }
  b.body->updateInertiaTensor();
  int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  b.builtKinematic = kinematic;
  if (!b.solids.empty()) {
    b.body->setFriction(b.solids.front()->friction_);
    b.body->setRestitution(b.solids.front()->bounciness_);
  }
  // Continuous detection sweeps a sphere a little smaller than the body's smallest extent.
  btVector3 lo, hi;
  b.active->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = hi - lo;
  const btScalar smallest = b.solids.empty() ? btScalar(0) : std::min({extent.x(), extent.y(), extent.z()});
  // A threshold of 0 turns the sweep off in Bullet. For extents 1 x 2 x 0.4 a continuous body is
  // swept once it moves more than 0.1 in a step, with a sphere of radius 0.16.
  b.body->setCcdMotionThreshold(body.detection_ == CollisionDetectionMode::Continuous ? smallest * btScalar(0.25) : 0);
  b.body->setCcdSweptSphereRadius(smallest * btScalar(0.4));
  const Transform& t = body.GetTransform();
  // Bullet's pose is that of the mass frame, not of the GameObject: multiply by principal on the
  // way in and by its inverse on the way out.
  const btTransform pose = ToBullet(t.Position(), t.Rotation()) * b.principal;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.shapeDirty = false;
  body.structureDirty_ = false;
  // Comes last because Bullet reads the shape, flags and pose when it adds a body.
  AddBodyObject(body);
}

// Carries the body's triggers to its present pose. It runs before the step from ApplyMotion and
// after it from WriteBack, so they do not lag behind the body.
void PhysicsWorld::MoveRiders(RigidBody& body) {
  BodyInternals& b = *body.internals_;
  const btTransform objectPose = b.body->getWorldTransform() * b.principal.inverse();
  for (Collider* rider : b.riders) {
    ColliderInternals& c = *rider->internals_;
    if (!c.objectInWorld) continue;
    c.object->setWorldTransform(objectPose * c.offset);
    world_->updateSingleAabb(c.object.get());
  }
}

// Turns what code asked of the body since the last step into a pose and velocities for Bullet,
// then clears the requests. b.body must exist, which SyncBodies sees to.
void PhysicsWorld::ApplyMotion(RigidBody& body, float seconds) {
  BodyInternals& b = *body.internals_;
  btRigidBody& rb = *b.body;
  Transform& transform = body.GetTransform();
  // A transform written by code: the body goes there (and wakes).
  if (transform.WorldChangeStamp() != b.seenWorldStamp) {
    const btTransform pose = ToBullet(transform.Position(), transform.Rotation()) * b.principal;
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    // WriteBack will then start previous and current from the same pose instead of spanning the
    // jump.
    b.hasPrevious = false;
    // The all-ones stamp stands for a body not yet synced: its first placement is no move by code
    // and must not wake a body that starts asleep.
    if (b.seenWorldStamp != ~0ull) body.asleep_ = false;
    b.seenWorldStamp = transform.WorldChangeStamp();
  }
  const bool kinematic = body.isKinematic_ || body.asleep_;
  if (kinematic != b.builtKinematic || body.structureDirty_ || body.detectCollisions_ != b.builtDetect) {
    RebuildBody(body);
  }
  const btTransform objectPose = rb.getWorldTransform() * b.principal.inverse();
  Vector3 position = FromBullet(objectPose.getOrigin());
  Quaternion rotation = FromBullet(objectPose.getRotation());
  const bool moved = body.hasMovePosition_ || body.hasMoveRotation_;
  // A request for position alone keeps the present rotation, and the reverse.
  if (body.hasMovePosition_) position = body.movePosition_;
  if (body.hasMoveRotation_) rotation = body.moveRotation_;
  body.hasMovePosition_ = body.hasMoveRotation_ = false;
  if (kinematic) {
    // Bullet derives the velocity from last step's pose to this one.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.setWorldTransform(ToBullet(position, rotation) * b.principal);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    if (body.asleep_) body.velocity_ = body.angularVelocity_ = Vector3::Zero();
  } else {
    if (moved) {
      const btTransform pose = ToBullet(position, rotation) * b.principal;
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
    }
    const float invMass = 1.0f / body.mass_;
    // Forces and impulses are divided by mass, accelerations and velocity changes are not. At rest
    // with mass 2, a force of 10 over 0.02 s and an impulse of 1 give (0.2 + 1) / 2 = 0.6. Gravity
    // is left to Bullet's step.
    Vector3 v = body.velocity_ + (body.force_ * seconds + body.impulse_) * invMass + body.acceleration_ * seconds +
                body.velocityChange_;
    const btVector3 angularImpulse = ToBullet(body.torque_ * seconds + body.angularImpulse_);
    btVector3 w = ToBullet(body.angularVelocity_ + body.angularAcceleration_ * seconds + body.angularVelocityChange_) +
                  rb.getInvInertiaTensorWorld() * angularImpulse;
    // The clamp makes strong drag stop the body, not reverse it: over 0.02 s a drag of 2 keeps
    // 0.96 of the speed, and a drag of 60 would give -0.2 but yields 0.
    v *= std::max(0.0f, 1.0f - body.drag_ * seconds);
    w *= std::max(0.0f, 1.0f - body.angularDrag_ * seconds);
    if (w.length() > body.maxAngularVelocity_) w *= body.maxAngularVelocity_ / w.length();
    const auto freeze = [&](RigidBodyConstraints axis) { return HasConstraint(body.constraints_, axis) ? 0.0f : 1.0f; };
    const btVector3 linearFactor(freeze(RigidBodyConstraints::FreezePositionX),
                                 freeze(RigidBodyConstraints::FreezePositionY),
                                 freeze(RigidBodyConstraints::FreezePositionZ));
    const btVector3 angularFactor(freeze(RigidBodyConstraints::FreezeRotationX),
                                  freeze(RigidBodyConstraints::FreezeRotationY),
                                  freeze(RigidBodyConstraints::FreezeRotationZ));
    // The factors keep the solver from moving a frozen axis during the step; multiplying the
    // velocities by them below also drops the speed the axis already had.
    rb.setLinearFactor(linearFactor);
    rb.setAngularFactor(angularFactor);
    rb.setLinearVelocity(ToBullet(v) * linearFactor);
    rb.setAngularVelocity(w * angularFactor);
    // Without this flag Bullet overwrites the body's gravity with the world's when the body is
    // added, and useGravity_ would be lost.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(body.useGravity_ ? ToBullet(settings_.gravity) : btVector3(0, 0, 0));
  }
  // Cleared for kinematic and sleeping bodies too, so forces given to them are dropped and do not
  // build up for later.
  body.force_ = body.acceleration_ = body.impulse_ = body.velocityChange_ = Vector3::Zero();
  body.torque_ = body.angularAcceleration_ = body.angularImpulse_ = body.angularVelocityChange_ = Vector3::Zero();
  b.velocityBefore = kinematic ? btVector3(0, 0, 0) : rb.getLinearVelocity();
  b.angularBefore = kinematic ? btVector3(0, 0, 0) : rb.getAngularVelocity();
  b.centerBefore = rb.getWorldTransform().getOrigin();
  MoveRiders(body);
}

// Runs after SyncColliders, whose changes set shapeDirty. The rebuild comes first because
// ApplyMotion uses b.body and its mass frame.
void PhysicsWorld::SyncBodies(float seconds) {
  for (RigidBody* body : bodies_) {
    BodyInternals& b = *body->internals_;
    if (b.shapeDirty || !b.body) RebuildBody(*body);
    ApplyMotion(*body, seconds);
  }
}

// Copies the step's result into transforms and velocities. Each body must have passed through
// SyncBodies first, since b.body is used unchecked.
void PhysicsWorld::WriteBack() {
  for (RigidBody* body : bodies_) {
    BodyInternals& b = *body->internals_;
    btRigidBody& rb = *b.body;
    Transform& transform = body->GetTransform();
    if (!Finite(rb.getWorldTransform()) || !Finite(rb.getLinearVelocity()) || !Finite(rb.getAngularVelocity())) {
      Diagnostics::Error("Physics: the body of '" + body->Name() +
                         "' reached a non-finite pose; it is put back where it last was, at rest");
      // lastGood is the GameObject's pose from an earlier write-back, so it needs the mass frame
      // applied before Bullet can take it.
      const btTransform pose = ToBullet(b.lastGood.position, b.lastGood.rotation) * b.principal;
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    const btTransform objectPose = rb.getWorldTransform() * b.principal.inverse();
    const Pose pose{FromBullet(objectPose.getOrigin()), FromBullet(objectPose.getRotation()).Normalized()};
    if (b.builtKinematic) {
      // For a moved kinematic body this is the speed Bullet derived: 0.1 units in a step of 0.02 s
      // reads as 5 units per second.
      body->velocity_ = body->asleep_ ? Vector3::Zero() : FromBullet(rb.getLinearVelocity());
      body->angularVelocity_ = body->asleep_ ? Vector3::Zero() : FromBullet(rb.getAngularVelocity());
    } else {
      body->velocity_ = FromBullet(rb.getLinearVelocity());
      body->angularVelocity_ = FromBullet(rb.getAngularVelocity());
    }
    transform.SetPositionAndRotation(pose.position, pose.rotation);
    // Taken after the write above, so that ApplyMotion does not mistake it for a move by code,
    // which would reset the pose history and wake the body.
    b.seenWorldStamp = transform.WorldChangeStamp();
    b.previous = b.hasPrevious ? b.current : pose;
    b.current = pose;
    b.hasPrevious = true;
    b.lastGood = pose;
    MoveRiders(*body);
  }
}

}  // namespace Engine
