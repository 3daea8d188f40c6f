#pragma once
// A box, `size` metres along the object's axes (default 1 × 1 × 1), centred on `center`.

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
 public:
  Vector3 Size() const { return size_; }
  // Each side at least 0 and finite.
  bool SetSize(const Vector3& size);

  bool Validate(std::string& problem) const override;

 private:
  friend void RegisterPhysicsTypes();
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool forDynamicBody) const override;
  Vector3 size_ = Vector3::One();
};

}  // namespace Engine
