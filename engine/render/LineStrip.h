#pragma once
// The band that lines and trails draw: through a run of points, each with its width, colour and
// texture coordinate along the band, turned about the run so its flat side faces the camera.
// Two vertices a point, triangles wound to face the camera.

#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace Engine {

class Camera;

struct LinePoint {
  Vector3 position;
  float width = 1;  // metres across
  Color color{1, 1, 1, 1};
  float u = 0;  // texture coordinate along the band
};

// Where the band is seen from, in the points' space: a perspective camera's position, or an
// orthographic camera's direction of view.
struct LineView {
  bool orthographic = false;
  Vector3 eye;
  Vector3 forward{0, 0, 1};

  // The camera's view, in world space or (with `local`) in the space of that transform's points.
  static LineView Of(const Camera& camera, const class Transform* local);
};

class LineStrip {
 public:
  // Builds the band through `points` (two or more, all finite) seen from `view`.
  void Build(std::span<const LinePoint> points, const LineView& view);
  void Clear() { mesh_.Clear(); }
  const Mesh& GetMesh() const { return mesh_; }

 private:
  Mesh mesh_{"Line"};
  std::size_t triangulated_ = 0;  // points the triangles were made for
  // Built here, handed to the mesh only where they differ from what it has: a line that keeps its
  // colours, or its place and view, is not checked and copied again each frame.
  std::vector<Vector3> vertices_;
  std::vector<Color> colors_;
  std::vector<Vector2> uv_;
};

}  // namespace Engine
