#pragma once
// A collider of a mesh's triangles. On a static or kinematic object it is the triangles
// themselves; on a dynamic body it is their convex hull (Bullet cannot move a hollow surface).
// Without a mesh of its own it uses the one of its object's MeshFilter. The shape follows the
// mesh's changes (its Version) from the next step.

#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"

namespace Engine {

class Mesh;

class MeshCollider final : public Collider {
 public:
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // Its hull even on a static or kinematic object.
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);

  bool Validate(std::string& problem) const override;

 private:
  friend void RegisterPhysicsTypes();
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool forDynamicBody) const override;
  std::uint64_t ContentVersion() const override;
  const Mesh* UsedMesh() const;

  std::shared_ptr<Mesh> mesh_;
  bool convex_ = false;
};

}  // namespace Engine
