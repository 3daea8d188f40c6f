#pragma once
// A capsule along one of the object's axes (0 X, 1 Y, 2 Z; default Y): `height` metres end to end
// (default 2), `radius` metres (default 0.5). A height below twice the radius gives a sphere.

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  bool SetRadius(float radius);
  float Height() const { return height_; }
  bool SetHeight(float height);
  int Direction() const { return direction_; }
  bool SetDirection(int axis);

  bool Validate(std::string& problem) const override;

 private:
  friend void RegisterPhysicsTypes();
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool forDynamicBody) const override;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace Engine
