#pragma once
// Holds the mesh its object's MeshRenderer draws. The mesh is shared; Mesh() gives this filter a
// copy of its own on first access, so changing it leaves the other users alone.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace Engine {

class MeshFilter final : public Component {
 public:
  const std::shared_ptr<Engine::Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Engine::Mesh> mesh);
  // Null without a mesh.
  Engine::Mesh* Mesh();
  void SetMesh(std::shared_ptr<Engine::Mesh> mesh);

  MeshFilter() = default;
  // A clone shares the mesh; its own copy comes with its first Mesh() call.
  MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}

 private:
  std::shared_ptr<Engine::Mesh> mesh_;
  bool ownsMesh_ = false;
};

}  // namespace Engine
