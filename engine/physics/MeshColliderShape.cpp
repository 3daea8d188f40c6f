// The mesh collider's Bullet shapes: a triangle tree or a convex hull, at the object's scale.

#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

namespace Engine {

namespace {
// A triangle tree that owns the triangles it was built from.
class OwnedTriangleMeshShape final : public btBvhTriangleMeshShape {
 public:
  // Bullet's triangle shape keeps only a pointer to its triangles, so they must live as long as
  // the shape does. The base is built from the raw pointer first, and the move into triangles_
  // then passes on ownership without changing the address.
  explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> triangles)
      : btBvhTriangleMeshShape(triangles.get(), true), triangles_(std::move(triangles)) {}

 private:
  std::unique_ptr<btTriangleMesh> triangles_;
};
}  // namespace

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

const Mesh* MeshCollider::UsedMesh() const {
  if (mesh_) return mesh_.get();
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh().get() : nullptr;
}

// Mixes the mesh's address into its version, so that swapping to another mesh shows up even when
// both have the same version number: two meshes at version 3 give different values because their
// addresses differ. 0 stands for no mesh.
std::uint64_t MeshCollider::ContentVersion() const {
  const Mesh* mesh = UsedMesh();
  return mesh ? mesh->Version() ^ reinterpret_cast<std::uintptr_t>(mesh) : 0;
}

bool MeshCollider::Validate(std::string& problem) const {
  if (!Collider::Validate(problem)) return false;
  const Mesh* mesh = UsedMesh();
  if (!mesh) {
    problem = "field 'mesh': it has no mesh, nor has its object a mesh filter with one";
    return false;
  }
  if (mesh->VertexCount() == 0 || mesh->Triangles().empty()) {
    problem = "field 'mesh': the mesh '" + mesh->Name() + "' has no triangles";
    return false;
  }
  return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vector3& scale, bool forDynamicBody) const {
  const Mesh* mesh = UsedMesh();
  const std::vector<std::uint32_t> triangles = mesh ? mesh->Triangles() : std::vector<std::uint32_t>{};
  if (!mesh || mesh->VertexCount() == 0 || triangles.size() < 3) {
    Diagnostics::Error("Physics: the mesh collider on '" + Name() + "' has no triangles; it touches nothing");
    return std::make_unique<btEmptyShape>();
  }
  const auto& vertices = mesh->Vertices();
  const auto at = [&](std::uint32_t i) { return ToBullet(Vector3::Scale(vertices[i], scale)); };
  if (forDynamicBody || convex_) {
    auto hull = std::make_unique<btConvexHullShape>();
    // The hull takes in each vertex, whether or not a triangle uses it. The false puts off the
    // bounds update, which would otherwise run for each point; recalcLocalAabb() below then does
    // it once and must follow the last point.
    for (const Vector3& v : vertices) hull->addPoint(ToBullet(Vector3::Scale(v, scale)), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
  }
  auto mesh3 = std::make_unique<btTriangleMesh>();
  // Leftover indices that make no full triangle are dropped: with 7 indices, triangles start at 0
  // and 3, and index 6 is never read.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    mesh3->addTriangle(at(triangles[t]), at(triangles[t + 1]), at(triangles[t + 2]));
  return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh3));
}

}  // namespace Engine
