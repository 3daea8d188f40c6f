/*
 * Keeps one mesh in step with the object's path and road settings. Rebuild does all the work,
 * reached from Start, from the setters and from LateUpdate, which compares the path's version with
 * the one last built.
 */
#include "engine/motion/RoadMeshBuilder.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/motion/SplinePath.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace Engine {

void RoadMeshBuilder::SetRoadWidth(float metres) {
  shape_.width = metres;
  // Before the first build a setter only stores its value, so setting up several values costs no
  // rebuilds.
  if (built_) Rebuild();
}

void RoadMeshBuilder::SetThickness(float metres) {
  shape_.thickness = metres;
  if (built_) Rebuild();
}

void RoadMeshBuilder::SetTextureTiling(float perMetre) {
  shape_.tiling = perMetre;
  if (built_) Rebuild();
}

bool RoadMeshBuilder::Rebuild() {
  GameObject& object = GetGameObject();
  if (!mesh_) mesh_ = std::make_shared<Mesh>(object.Name() + " road");
  MeshFilter* filter = object.GetComponent<MeshFilter>();
  if (!filter) filter = &object.AddComponent<MeshFilter>();
  if (filter->SharedMesh() != mesh_) filter->SetSharedMesh(mesh_);
  // Set ahead of the checks, so a failed attempt counts too: Start does not repeat it, and a later
  // setting change tries again.
  built_ = true;
  const SplinePath* path = object.GetComponent<SplinePath>();
  if (!path) {
    mesh_->Clear();
    Diagnostics::Error("RoadMeshBuilder on '" + object.Name() + "': no SplinePath on the object, so no road mesh");
    return false;
  }
  // Recorded before the width check; otherwise LateUpdate would retry a bad width and log the
  // error every frame.
  builtVersion_ = path->Version();
  if (!(shape_.width > 0)) {
    mesh_->Clear();
    Diagnostics::Error("RoadMeshBuilder on '" + object.Name() + "': road width must be above 0, so no road mesh");
    return false;
  }
  return BuildRoadMesh(path->Path(), shape_, &object.GetTransform(), *mesh_);
}

bool RoadMeshBuilder::Validate(std::string& problem) const {
  if (shape_.width > 0 && std::isfinite(shape_.width)) return true;
  problem = "roadWidth: a road's width must be a number above 0";
  return false;
}

void RoadMeshBuilder::Start() {
  if (!built_) Rebuild();
}

void RoadMeshBuilder::LateUpdate() {
  const SplinePath* path = GetGameObject().GetComponent<SplinePath>();
  if (path && path->Version() != builtVersion_) Rebuild();
}

}  // namespace Engine
