#pragma once
// A sphere of `radius` metres (default 0.5) around `center`, scaled by the object's largest axis.

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  bool SetRadius(float radius);

  bool Validate(std::string& problem) const override;

 private:
  friend void RegisterPhysicsTypes();
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool forDynamicBody) const override;
  float radius_ = 0.5f;
};

}  // namespace Engine
