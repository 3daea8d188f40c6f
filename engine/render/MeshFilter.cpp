/*
 * Tracks through ownsMesh_ whether Mesh() must copy the mesh before handing it out.
 */
#include "engine/render/MeshFilter.h"

namespace Engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Engine::Mesh> mesh) {
  mesh_ = std::move(mesh);
  ownsMesh_ = false;
}

Engine::Mesh* MeshFilter::Mesh() {
  if (!mesh_) return nullptr;
  if (!ownsMesh_) {
    auto copy = std::make_shared<Engine::Mesh>(*mesh_);
    copy->SetName(mesh_->Name() + " Instance");
    mesh_ = std::move(copy);
    ownsMesh_ = true;
  }
  return mesh_.get();
}

// A mesh given here counts as the filter's own, so Mesh() returns it without copying.
void MeshFilter::SetMesh(std::shared_ptr<Engine::Mesh> mesh) {
  mesh_ = std::move(mesh);
  ownsMesh_ = mesh_ != nullptr;
}

}  // namespace Engine
