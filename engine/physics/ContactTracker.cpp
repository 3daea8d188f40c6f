/*
 * Turns Bullet's contact points into enter, stay and exit callbacks. Gather records the points,
 * sorted by collider pair, and merges them into one entry per pair; Deliver then compares that
 * list with the one from the step before and calls the components on both sides. Gather must come
 * before Deliver in a step, because the pairs refer to the recorded points by index. ColliderGone
 * and Drop take a collider out of the remembered pairs, with and without exit callbacks.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
// Points closer than this count as touching. Bullet also keeps points a little apart (and, for
// continuous detection, ahead of a fast body); the solver slows bodies on those already, so the
// speed of an impact is the one before the first step that had any point of the pair.
constexpr btScalar kTouchDistance = 0.01f;

bool Gone(const Object& object) { return object.IsDestroyRequested(); }
bool Live(const Collider& c) { return !Gone(c) && !Gone(c.GetGameObject()) && c.IsActiveAndEnabled(); }
// False for a null body too, which stands for a static collider.
bool Dynamic(const RigidBody* body) { return body && !body->IsKinematic(); }

// The same order as the sort in Record, ids of a first and then of b; Deliver's merge depends on
// the two agreeing.
template <typename Pairs>
bool KeyLess(const Pairs& x, const Pairs& y) {
  return x.aId != y.aId ? x.aId < y.aId : x.bId < y.bId;
}
}  // namespace

ContactTracker::ContactTracker(PhysicsWorld& world) : world_(world) {
  // The reserve for scratch_ is more than a saving: SendTo uses its capacity as the limit on
  // contacts handed to one callback.
  touches_.reserve(1024);
  current_.reserve(256);
  previous_.reserve(256);
  scratch_.reserve(64);
}

void ContactTracker::Record(btDispatcher& dispatcher) {
  touches_.clear();
  const PhysicsSettings& settings = world_.Settings();
  std::uint32_t order = 0;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      // One body can carry several colliders in a compound shape, so the point's child index is
      // needed as well as the Bullet object.
      Collider* c0 = PhysicsWorld::ColliderOf(o0, point.m_index0);
      Collider* c1 = PhysicsWorld::ColliderOf(o1, point.m_index1);
      if (!c0 || !c1 || c0 == c1 || !Live(*c0) || !Live(*c1)) continue;
      ColliderInternals& i0 = *c0->internals_;
      ColliderInternals& i1 = *c1->internals_;
      // The layer, body and trigger flag are those the collider was last placed with, so they
      // match the step that produced these contacts even if a setting has changed since.
      if (!settings.LayersCollide(i0.builtLayer, i1.builtLayer)) continue;
      RigidBody* b0 = i0.builtBody;
      RigidBody* b1 = i1.builtBody;
      // Colliders of one body do not report each other. Two null bodies are equal as well, so two
      // colliders without bodies stop here, triggers included.
      if (b0 == b1) continue;
      const bool trigger = i0.builtTrigger || i1.builtTrigger;
      if (!trigger && !Dynamic(b0) && !Dynamic(b1)) continue;  // kinematic and static meet silently
      // a is the lower instance id; the point lies on b, the normal points from b to a.
      const bool swap = c1->InstanceId() < c0->InstanceId();
      Touch touch{};
      touch.a = swap ? c1 : c0;
      touch.b = swap ? c0 : c1;
      touch.aId = touch.a->InstanceId();
      touch.bId = touch.b->InstanceId();
      touch.trigger = trigger;
      touch.order = order++;
      // Bullet's normal points from its B to its A. If o0 carries id 7 and o1 id 3, then a is o1's
      // collider and b is o0's, so the point is taken from Bullet's A and the normal is turned
      // round.
      touch.pointOnB = FromBullet(swap ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
      touch.normal = FromBullet(swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
      touch.separation = point.getDistance();
      // Here `near` means close but not yet touching: a distance of 0.03 sets it, while 0.005 or
      // an overlap of -0.002 does not.
      touch.near = point.getDistance() > kTouchDistance;
      touches_.push_back(touch);
    }
  }
  // Sorting brings a pair's points together, even from several manifolds, with the touching ones
  // in front. The recording order settles ties, since std::sort is not stable.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    if (x.aId != y.aId) return x.aId < y.aId;
    if (x.bId != y.bId) return x.bId < y.bId;
    if (x.near != y.near) return !x.near;  // touching points first
    return x.order < y.order;
  });
}

Vector3 ContactTracker::RelativeVelocity(const Collider& a, const Collider& b, const Vector3& point) const {
  const auto velocityOf = [&](const Collider& c) {
    const RigidBody* body = c.internals_->builtBody;
    if (!body) return Vector3::Zero();
    const BodyInternals& bi = *body->internals_;
    // Velocity of the body at the contact point, from before the step: linear plus spin. A spin of
    // (0, 0, 2) with the point at (1, 0, 0) from the centre adds (0, 2, 0).
    return FromBullet(bi.velocityBefore + bi.angularBefore.cross(ToBullet(point) - bi.centerBefore));
  };
  return velocityOf(b) - velocityOf(a);
}

void ContactTracker::MergePairs() {
  current_.clear();
  for (std::uint32_t i = 0; i < touches_.size();) {
    const Touch& t = touches_[i];
    // The first point decides whether the pair touches, as touching points sort first. Separations
    // of -0.01, 0.005 and 0.03 give a touching pair with a count of 2. A pair with near points
    // only has a count of 0 but is kept, so its approach speed is remembered.
    Pair pair{t.aId, t.bId, t.a, t.b, t.trigger, !t.near, {}, i, 0};
    while (i < touches_.size() && touches_[i].aId == t.aId && touches_[i].bId == t.bId) {
      if (!touches_[i].near) ++pair.count;
      ++i;
    }
    pair.relativeVelocity = RelativeVelocity(*pair.a, *pair.b, touches_[pair.first].pointOnB);
    current_.push_back(pair);
  }
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
  Record(dispatcher);
  MergePairs();
}

void ContactTracker::Deliver() {
  // While this is set, ColliderGone returns at once, so a callback that removes a collider does
  // not erase from previous_ during the walk.
  delivering_ = true;
  // Walk both sorted lists: pairs only now touching enter, pairs touching in both stay, pairs
  // that touched and no longer do exit.
  static const Pair kNone{};
  std::size_t c = 0, p = 0;
  while (c < current_.size() || p < previous_.size()) {
    // Equal keys advance both lists, otherwise the smaller key goes alone. With previous (1,2),
    // (1,4) and current (1,4), (2,3), the rounds take (1,2) from previous, (1,4) from both and
    // (2,3) from current.
    const bool takeCurrent = p == previous_.size() || (c < current_.size() && !KeyLess(previous_[p], current_[c]));
    const bool takePrevious = c == current_.size() || (p < previous_.size() && !KeyLess(current_[c], previous_[p]));
    Pair* now = takeCurrent ? &current_[c++] : nullptr;
    const Pair& before = takePrevious ? previous_[p++] : kNone;
    const bool wasTouching = takePrevious && before.touching;
    // The speed is carried forward from the first step that had any point of the pair. If it was
    // near at 8 m/s and touches a step later, already slowed to 1 m/s, Enter still reports 8.
    if (now && takePrevious && !wasTouching) now->relativeVelocity = before.relativeVelocity;  // approach speed
    if (now && wasTouching) now->relativeVelocity = before.relativeVelocity;
    const bool isTouching = now && now->touching;
    // A changed trigger flag ends the old kind of contact and starts the new one, so both an exit
    // and an enter go out. Exits carry no contacts: the old pair's indices belong to an earlier
    // touches_ list.
    if (wasTouching && (!isTouching || now->trigger != before.trigger)) Send(before, Phase::Exit, false);
    if (isTouching) {
      if (wasTouching && now->trigger == before.trigger) {
        Send(*now, Phase::Stay, true);
      } else {
        if (wasTouching) now->relativeVelocity = RelativeVelocity(*now->a, *now->b, touches_[now->first].pointOnB);
        Send(*now, Phase::Enter, true);
      }
    }
  }
  delivering_ = false;
  // Near pairs move over too, which is what lets the next step find their approach speed.
  previous_.swap(current_);
  current_.clear();
}

void ContactTracker::Send(const Pair& pair, Phase phase, bool withContacts) {
  // With one side gone the other is still told; with both gone nobody is left to hear it.
  if (Gone(*pair.a) && Gone(*pair.b)) return;
  SendTo(*pair.a, *pair.b, pair, phase, true, withContacts);
  SendTo(*pair.b, *pair.a, pair, phase, false, withContacts);
}

void ContactTracker::SendTo(Collider& self, Collider& other, const Pair& pair, Phase phase, bool selfIsA,
                            bool withContacts) {
  RigidBody* selfBody = self.internals_->builtBody;
  Collision collision;
  if (!pair.trigger) {
    scratch_.clear();
    if (withContacts) {
      // Stopping at the capacity also means that push_back does not reallocate.
      for (std::uint32_t i = pair.first; i < pair.first + pair.count && scratch_.size() < scratch_.capacity(); ++i) {
        const Touch& t = touches_[i];
        // Seen from a the point lies on b; seen from b it lies on a, the normal turned round.
        scratch_.push_back(selfIsA ? ContactPoint{t.pointOnB, t.normal, t.separation}
                                   : ContactPoint{t.pointOnB - t.normal * t.separation, -t.normal, t.separation});
      }
    }
    collision.collider = &other;
    collision.gameObject = &other.GetGameObject();
    collision.rigidbody = other.internals_->builtBody;
    collision.relativeVelocity = selfIsA ? pair.relativeVelocity : -pair.relativeVelocity;
    collision.contacts = std::span<const ContactPoint>(scratch_.data(), scratch_.size());
  }
  // The collider's own object hears first, then the object of the body it rides if that is a
  // different one, so a script beside the body hears of contacts on child colliders.
  CallOn(self.GetGameObject(), other, pair.trigger ? nullptr : &collision, pair.trigger, phase);
  if (selfBody && &selfBody->GetGameObject() != &self.GetGameObject())
    CallOn(selfBody->GetGameObject(), other, pair.trigger ? nullptr : &collision, pair.trigger, phase);
}

void ContactTracker::CallOn(GameObject& target, Collider& other, const Collision* collision, bool trigger,
                            Phase phase) {
  if (Gone(target) || !target.ActiveInHierarchy()) return;
  for (std::size_t i = 0; i < target.ComponentCount(); ++i) {
    Component& component = target.ComponentAt(i);
    // Checked again for each component, since a callback just run may have asked for this
    // component or the whole object to be destroyed.
    if (!component.HandlesContacts() || Gone(component) || Gone(target)) continue;
    try {
      if (trigger) {
        switch (phase) {
          case Phase::Enter:
            component.OnTriggerEnter(other);
            break;
          case Phase::Stay:
            component.OnTriggerStay(other);
            break;
          case Phase::Exit:
            component.OnTriggerExit(other);
            break;
        }
      } else {
        switch (phase) {
          case Phase::Enter:
            component.OnCollisionEnter(*collision);
            break;
          case Phase::Stay:
            component.OnCollisionStay(*collision);
            break;
          case Phase::Exit:
            component.OnCollisionExit(*collision);
            break;
        }
      }
    } catch (const std::exception& e) {
      // The error is logged and the loop goes on, so the remaining components still get their
      // call.
      Diagnostics::Error("Physics: a contact callback on '" + target.Name() + "' failed: " + e.what());
    }
  }
}

void ContactTracker::ColliderGone(Collider& collider) {
  // Exits for its pairs now, while it still exists; the surviving side is told. (During a
  // hand-out the pair simply ends at the next step, the collider no longer being live.)
  if (delivering_) return;
  for (std::size_t i = 0; i < previous_.size();) {
    const Pair pair = previous_[i];
    if (pair.a != &collider && pair.b != &collider) {
      ++i;
      continue;
    }
    // The pair is copied and erased before any callback runs, so a nested call for either collider
    // does not find it and send a second exit.
    previous_.erase(previous_.begin() + static_cast<std::ptrdiff_t>(i));
    if (pair.touching) Send(pair, Phase::Exit, false);
  }
}

// Clears the collider from both pair lists without calling anyone, unlike ColliderGone.
void ContactTracker::Drop(const Collider& collider) {
  std::erase_if(previous_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
  std::erase_if(current_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
}

}  // namespace Engine
