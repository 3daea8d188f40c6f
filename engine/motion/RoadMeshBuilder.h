#pragma once
// Builds its object's road mesh along the SplinePath on the same object and hands it to the
// object's MeshFilter (added when missing), so the MeshRenderer draws it and a MeshCollider without
// a mesh of its own collides with it. Rebuilt when it starts, when a setting changes and, checked
// after every frame update, when the path changes.

#include <cstdint>
#include <memory>

#include "engine/motion/RoadMesh.h"
#include "engine/scene/Component.h"

namespace Engine {

class SplinePath;

class RoadMeshBuilder final : public Component {
 public:
  // Metres across (default 8).
  float RoadWidth() const { return shape_.width; }
  void SetRoadWidth(float metres);
  // Metres below the path (default 0.15).
  float Thickness() const { return shape_.thickness; }
  void SetThickness(float metres);
  // Texture repeats per metre along the road (default 1).
  float TextureTiling() const { return shape_.tiling; }
  void SetTextureTiling(float perMetre);

  // Rebuilds now; false (and an empty mesh) without a usable path or width.
  bool Rebuild();
  const std::shared_ptr<Mesh>& RoadMesh() const { return mesh_; }

  // A width that is not above 0 builds no road.
  bool Validate(std::string& problem) const override;

  RoadMeshBuilder() = default;
  // A clone builds a mesh of its own along its own object's path.
  RoadMeshBuilder(const RoadMeshBuilder& other) : Component(other), shape_(other.shape_) {}

  void Start() override;
  void LateUpdate() override;

 private:
  RoadShape shape_;
  std::shared_ptr<Mesh> mesh_;
  std::uint64_t builtVersion_ = 0;
  bool built_ = false;
};

}  // namespace Engine
