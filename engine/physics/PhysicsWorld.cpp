/*
 * Runs the fixed-step physics over Bullet and maps Bullet objects back to the components they
 * stand for. The add and remove functions mostly edit lists and dirty marks, and Step then brings
 * Bullet in line with them before it simulates. Attachment changes bump attachEpoch_, the counter
 * that shows when the link between colliders, wheels and bodies has to be looked up again. Step
 * must collect forces before it syncs bodies, and must write poses back before contacts are
 * delivered. Interpolate runs separately and only touches draw poses, never the simulated ones.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
// The world that Current() returns. Each constructor saves the value it replaces in
// previousCurrent_, so that the destructor can put it back.
PhysicsWorld* current = nullptr;

// Materials meet as the mean of their values.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
}  // namespace

// Which Bullet objects may touch: the layer matrix (through the objects' groups and masks), never
// two parts of one body, never two things that ride no body, and nothing of a body that detects
// no collisions.
struct WorldFilter final : btOverlapFilterCallback {
  // Bullet asks this when the boxes of a pair begin to overlap, not on every step, and the answer
  // holds while the pair stays in the cache.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides have to accept. Group 2 with mask 1 against group 1 with mask 1 is refused,
    // because 2 & 1 is 0 although 1 & 1 is not.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    RigidBody* b0 = PhysicsWorld::BodyOf(o0);
    RigidBody* b1 = PhysicsWorld::BodyOf(o1);
    if (b0 == b1) return false;  // the same body, or both ride none
    // At most one of the two is null here, since equal pointers have already returned. The null
    // tests let a collider that rides no body meet one that does.
    if ((b0 && !b0->DetectCollisions()) || (b1 && !b1->DetectCollisions())) return false;
    return true;
  }
};

// The user index says which type the user pointer holds, so it must be tested before either cast.
// An object tagged with neither kind gives null.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == static_cast<int>(HostKind::Collider))
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() == static_cast<int>(HostKind::Body)) {
    auto* body = static_cast<RigidBody*>(object->getUserPointer());
    const auto& solids = body->internals_->solids;
    // The child index is used directly as an index into solids, so the compound's children must be
    // kept in the same order as that list.
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < solids.size()) return solids[childIndex];
    // With a single solid, an index out of range (such as -1) can still only mean that one. With
    // several it would be a guess, so the answer is null.
    return solids.size() == 1 ? solids.front() : nullptr;
  }
  return nullptr;
}

RigidBody* PhysicsWorld::BodyOf(const btCollisionObject* object) {
  if (!object) return nullptr;
  if (object->getUserIndex() == static_cast<int>(HostKind::Body))
    return static_cast<RigidBody*>(object->getUserPointer());
  // The answer is the body recorded in the collider's internals, not one looked up through the
  // transforms, so a reparented collider keeps its old body until it is placed again.
  if (object->getUserIndex() == static_cast<int>(HostKind::Collider))
    return static_cast<Collider*>(object->getUserPointer())->internals_->builtBody;
  return nullptr;
}

PhysicsWorld::PhysicsWorld(SceneManager& scenes, PhysicsSettings settings)
    : scenes_(&scenes),
      settings_(settings),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<WorldFilter>()),
      contacts_(*this) {
  // The Bullet world keeps raw pointers to these four objects. Members are destroyed in reverse
  // order of declaration, so world_ has to stay declared after them.
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBullet(settings_.gravity));
  // With this off, Bullet refreshes the boxes of active objects only. Code that moves an inactive
  // or static object has to update its box itself.
  world_->setForceUpdateAllAabbs(false);
  // Bullet's own callbacks multiply the two values. These pointers are global to the process and
  // replace that: friction 0.2 against 0.6 gives 0.4 instead of 0.12.
  gCalculateCombinedFrictionCallback = &MeanFriction;
  gCalculateCombinedRestitutionCallback = &MeanRestitution;
  previousCurrent_ = current;
  current = this;
  simulation_ = scenes.Slots().At(FrameSlot::Simulation).Connect([this] { Step(Time::FixedDeltaTime()); });
  interpolation_ = scenes.Slots().At(FrameSlot::Interpolation).Connect([this] { Interpolate(); });
  // Components enabled before the world existed.
  for (RigidBody* body : Object::FindObjectsOfType<RigidBody>())
    if (body->IsActiveAndEnabled()) AddBody(*body);
  for (Collider* collider : Object::FindObjectsOfType<Collider>())
    if (collider->IsActiveAndEnabled()) AddCollider(*collider);
  for (WheelCollider* wheel : Object::FindObjectsOfType<WheelCollider>())
    if (wheel->IsActiveAndEnabled()) AddWheel(*wheel);
  for (SpringJoint* joint : Object::FindObjectsOfType<SpringJoint>())
    if (joint->IsActiveAndEnabled()) AddSpring(*joint);
}

// The components outlive the world here, so each is cut loose: with a null world pointer, a body's
// later destruction no longer calls back into this object. The Bullet objects are taken out first,
// while world_ still exists.
PhysicsWorld::~PhysicsWorld() {
  for (Collider* collider : colliders_) {
    RemoveOwnObject(*collider);
    collider->world_ = nullptr;
    collider->body_ = nullptr;
    collider->internals_->placed = false;
    collider->internals_->builtBody = nullptr;
  }
  for (RigidBody* body : bodies_) {
    RemoveBodyObject(*body);
    body->world_ = nullptr;
  }
  for (WheelCollider* wheel : wheels_) {
    wheel->Lose();
    wheel->state_.world = nullptr;
    wheel->state_.body = nullptr;
  }
  for (SpringJoint* joint : springs_) joint->world_ = nullptr;
  if (current == this) current = previousCurrent_;
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

bool PhysicsWorld::SetSettings(const PhysicsSettings& settings) {
  const Vector3& g = settings.gravity;
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Diagnostics::Error("Physics: gravity must be finite; the settings stay as they were");
    return false;
  }
  // Must be compared before settings_ is overwritten on the next line, or the two matrices would
  // always be equal.
  const bool layersChanged = settings.collisionMatrix != settings_.collisionMatrix;
  settings_ = settings;
  world_->setGravity(ToBullet(g));
  // Bullet stores group and mask in an object's proxy when the object is added, so changing the
  // matrix alone would leave existing objects with their old bits.
  if (layersChanged) {  // every object is placed anew with its new groups
    for (Collider* collider : colliders_) collider->internals_->builtLayer = -1;
    for (RigidBody* body : bodies_) body->internals_->shapeDirty = true;
  }
  return true;
}

// A collider disabled and enabled again before it was taken out is still in colliders_. Only its
// removed mark is cleared then, so it never gets a second entry.
void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.world_ == this && !collider.internals_->removed) return;
  if (collider.world_ != this) colliders_.push_back(&collider);
  collider.world_ = this;
  collider.internals_->removed = false;
  ++attachEpoch_;
}

// Only marks the collider: its pointer stays in colliders_ and its world pointer stays set.
// ForgetCollider is the one that takes it out at once.
void PhysicsWorld::RemoveCollider(Collider& collider, bool destroyed) {
  if (collider.world_ != this) return;
  collider.internals_->removed = true;
  ++attachEpoch_;
  if (destroyed) contacts_.ColliderGone(collider);
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
  contacts_.Drop(collider);
  UnplaceCollider(collider);
  std::erase(colliders_, &collider);
  collider.world_ = nullptr;
  ++attachEpoch_;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.world_ == this) return;
  bodies_.push_back(&body);
  body.world_ = this;
  body.internals_->shapeDirty = true;
  // The all-ones stamp stands for a pose not yet seen. While it differs from the transform's
  // stamp, or hasPrevious is false, Interpolate clears the draw pose instead of blending from an
  // old one.
  body.internals_->seenWorldStamp = ~0ull;
  body.internals_->hasPrevious = false;
  ++attachEpoch_;
}

void PhysicsWorld::RemoveBody(RigidBody& body) { ForgetBody(body); }

// Takes effect at once, unlike RemoveCollider. Colliders that ride the body are unplaced first,
// because BodyOf would otherwise go on handing out their builtBody pointer.
void PhysicsWorld::ForgetBody(RigidBody& body) {
  if (body.world_ != this) return;
  for (Collider* collider : colliders_)
    if (collider->internals_->builtBody == &body) UnplaceCollider(*collider);
  RemoveBodyObject(body);
  body.internals_->solids.clear();
  body.internals_->riders.clear();
  std::erase(bodies_, &body);
  body.world_ = nullptr;
  // Without this the object would stay drawn at its last interpolated pose.
  body.GetTransform().ClearDrawPose();
  ++attachEpoch_;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
  if (wheel.state_.world == this) return;
  wheels_.push_back(&wheel);
  wheel.state_.world = this;
  // attachEpoch_ starts at 1 and is only ever incremented here, so 0 counts as out of date.
  wheel.state_.seenAttachEpoch = 0;
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
  if (wheel.state_.world != this) return;
  std::erase(wheels_, &wheel);
  wheel.state_.world = nullptr;
  wheel.state_.body = nullptr;
}

void PhysicsWorld::AddSpring(SpringJoint& joint) {
  if (joint.world_ == this) return;
  springs_.push_back(&joint);
  joint.world_ = this;
}

void PhysicsWorld::RemoveSpring(SpringJoint& joint) {
  if (joint.world_ != this) return;
  std::erase(springs_, &joint);
  joint.world_ = nullptr;
}

// Disabled bodies and those about to be destroyed are passed over, so a collider under a disabled
// body rides the next enabled one further up.
RigidBody* PhysicsWorld::BodyAbove(const Component& component) {
  for (const Transform* t = &component.GetTransform(); t; t = t->Parent()) {
    for (RigidBody* body : t->GetGameObject().GetComponents<RigidBody>()) {
      if (body->IsActiveAndEnabled() && !body->IsDestroyRequested()) return body;
    }
  }
  return nullptr;
}

bool PhysicsWorld::TakesForces(const RigidBody& body) const {
  return body.world_ == this && !body.IsDestroyRequested() && !body.GetGameObject().IsDestroyRequested() &&
         body.IsActiveAndEnabled() && !body.isKinematic_ && !body.asleep_;
}

bool PhysicsWorld::QueriesTriggers(QueryTriggerInteraction triggers) const {
  return triggers == QueryTriggerInteraction::Collide ||
         (triggers == QueryTriggerInteraction::UseGlobal && settings_.queriesHitTriggers);
}

void PhysicsWorld::Step(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0)) return;
  SyncColliders();
  // Wheels and springs add to the bodies' force sums, which SyncBodies then applies. Run after it,
  // they would act one step late.
  ApplyWheelForces(seconds);
  ApplySpringForces();
  SyncBodies(seconds);
  // With 0 substeps Bullet takes one step of exactly this length and keeps no time of its own left
  // over.
  world_->stepSimulation(seconds, 0, seconds);
  // Comes before the contact callbacks, so that they read the poses this step produced.
  WriteBack();
  contacts_.Gather(*dispatcher_);
  contacts_.Deliver();
}

void PhysicsWorld::Interpolate() {
  const float fixed = Time::FixedDeltaTime();
  // How far the frame lies past the last fixed step. With a step of 0.02, a fixed time of 1.00 and
  // a frame time of 1.005, alpha is 0.25: a quarter of the way from the previous pose to the
  // current one.
  float alpha = fixed > 0 ? static_cast<float>((Time::ScaledTime() - Time::FixedTime()) / fixed) : 1.0f;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (RigidBody* body : bodies_) {
    BodyInternals& b = *body->internals_;
    Transform& transform = body->GetTransform();
    // A stamp that differs means the transform was written after the step, so blending would draw
    // the body away from where code has just put it.
    if (!settings_.interpolation || !body->interpolate_ || !b.hasPrevious ||
        transform.WorldChangeStamp() != b.seenWorldStamp) {
      transform.ClearDrawPose();
      continue;
    }
    transform.SetDrawPose(Vector3::LerpUnclamped(b.previous.position, b.current.position, alpha),
                          Quaternion::Slerp(b.previous.rotation, b.current.rotation, alpha));
  }
}

}  // namespace Engine
