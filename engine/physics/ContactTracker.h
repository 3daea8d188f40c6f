#pragma once
// Touching pairs of colliders, step to step: read from Bullet after each step, compared with the
// pairs of the step before, and handed out as enter, stay and exit callbacks in the order of the
// colliders' instance ids. Storage is kept between steps, so a steady scene allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/physics/Collision.h"

class btDispatcher;

namespace Engine {

class Collider;
class GameObject;
class PhysicsWorld;

class ContactTracker {
 public:
  explicit ContactTracker(PhysicsWorld& world);

  // Reads the touching pairs of the step just taken and runs their callbacks.
  void Gather(btDispatcher& dispatcher);
  void Deliver();
  // The collider is going away for good: exits for its pairs run now, and it is forgotten.
  void ColliderGone(Collider& collider);
  // The collider was freed without notice: it is forgotten, nothing is called.
  void Drop(const Collider& collider);

 private:
  struct Touch {
    int aId, bId;
    Collider* a;
    Collider* b;
    bool trigger;
    std::uint32_t order;  // sequence in Bullet's manifolds, for a stable order
    Vector3 pointOnB;     // on b's surface
    Vector3 normal;       // from b towards a
    float separation;
    bool near;  // not yet touching, but close enough for the solver to act on
  };
  struct Pair {
    int aId, bId;
    Collider* a;
    Collider* b;
    bool trigger;
    bool touching;                       // false: only near, so no callbacks yet
    Vector3 relativeVelocity;            // b's minus a's, before the solver first acted on them
    std::uint32_t first = 0, count = 0;  // their touches this step
  };
  enum class Phase { Enter, Stay, Exit };

  void Record(btDispatcher& dispatcher);
  void MergePairs();
  void Send(const Pair& pair, Phase phase, bool withContacts);
  void SendTo(Collider& self, Collider& other, const Pair& pair, Phase phase, bool selfIsA, bool withContacts);
  void CallOn(GameObject& target, Collider& other, const Collision* collision, bool trigger, Phase phase);
  Vector3 RelativeVelocity(const Collider& a, const Collider& b, const Vector3& point) const;

  PhysicsWorld& world_;
  std::vector<Touch> touches_;
  std::vector<Pair> current_;
  std::vector<Pair> previous_;
  std::vector<ContactPoint> scratch_;
  bool delivering_ = false;
};

}  // namespace Engine
