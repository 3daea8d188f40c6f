#pragma once
// A spring between the body on this object and a connected body, or a fixed world point when
// there is none. Each fixed step, before Bullet's, while the anchors are farther apart than
// `maxDistance` (or nearer than `minDistance`) the spring pulls them together (or pushes them
// apart) with spring × the excess, plus damper × the speed at which they separate, on both bodies
// at their anchors. Between the two distances it is slack.
//
// The joint stops pushing, with one warning, while its anchors coincide (no direction to push
// along) and once its connected body is destroyed; it never produces a non-finite force.
// Spring, damper, distances and the connected body may change at any time; the change counts from
// the next step.
//
//   SpringJoint& band = arm.AddComponent<SpringJoint>();
//   band.SetConnectedBody(&car);
//   band.SetConnectedAnchor({0.4f, 0, 1});  // in the car's axes
//   band.SetSpring(2000);

#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Engine {

class PhysicsWorld;
class RigidBody;

class SpringJoint final : public Component {
 public:
  SpringJoint() = default;
  SpringJoint(const SpringJoint& other);
  ~SpringJoint() override;

  // On this object's body, in its axes.
  Vector3 Anchor() const { return anchor_; }
  bool SetAnchor(const Vector3& anchor);
  // Null: the joint holds on to the world point ConnectedAnchor.
  RigidBody* ConnectedBody() const { return connectedBody_.Get(); }
  // Refused (reported) for this object's own body.
  bool SetConnectedBody(RigidBody* body);
  // In the connected body's axes, or a world point without one.
  Vector3 ConnectedAnchor() const { return connectedAnchor_; }
  bool SetConnectedAnchor(const Vector3& anchor);
  // N/m and N·s/m, at least 0; defaults 10 and 0.2.
  float Spring() const { return spring_; }
  bool SetSpring(float newtonsPerMetre);
  float Damper() const { return damper_; }
  bool SetDamper(float newtonSecondsPerMetre);
  // Metres, at least 0, min not above max; defaults 0 and 0.
  float MinDistance() const { return minDistance_; }
  bool SetMinDistance(float metres);
  float MaxDistance() const { return maxDistance_; }
  bool SetMaxDistance(float metres);

  // The anchors' distance as of the last step, metres.
  float CurrentDistance() const { return distance_; }

  // Scene-file check: finite anchors, spring, damper and distances of at least 0, min not above
  // max, and a connected body other than this object's own.
  bool Validate(std::string& problem) const override;

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  friend void RegisterPhysicsTypes();

  bool Refuse(const char* what, const char* rule) const;
  void WarnOnce(bool& warned, const char* what) const;

  Vector3 anchor_;
  Handle<RigidBody> connectedBody_;
  Vector3 connectedAnchor_;
  float spring_ = 10;
  float damper_ = 0.2f;
  float minDistance_ = 0;
  float maxDistance_ = 0;

  PhysicsWorld* world_ = nullptr;
  bool joined_ = false;  // a connected body was set (it may since have been destroyed)
  float distance_ = 0;
  bool warnedCoincide_ = false;
  bool warnedLost_ = false;
  bool warnedNoBody_ = false;
};

}  // namespace Engine
