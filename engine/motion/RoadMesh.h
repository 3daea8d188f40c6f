#pragma once
// The solid band of a road laid along a vertex path: a top face, an underside and two sides,
// `width` across and `thickness` deep below the path, its top's v coordinate tiling `tiling` times
// per metre of length. Four corners per path vertex, each face its own vertices so normals stay
// sharp: 8 vertices per path vertex, 8 triangles per segment, one sub-mesh.

#include "engine/motion/VertexPath.h"
#include "engine/render/Mesh.h"

namespace Engine {

class Transform;

struct RoadShape {
  float width = 8;          // metres across; at most 0 builds no mesh
  float thickness = 0.15f;  // metres below the path
  float tiling = 1;         // texture repeats per metre along the road
};

// Fills the mesh in the local space of `space` (world space without one). A path of fewer than
// two vertices or a shape without width leaves the mesh empty. False when nothing was built.
bool BuildRoadMesh(const VertexPath& path, const RoadShape& shape, const Transform* space, Mesh& mesh);

}  // namespace Engine
