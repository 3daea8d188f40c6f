/*
 * Sweeps a rectangular cross-section along the path and joins neighbouring sections with
 * triangles. The first loop writes eight vertices per path vertex in a fixed face order, and the
 * second relies on that order to compute its indices. The mesh is cleared before any check, so an
 * early refusal leaves it empty.
 */
#include "engine/motion/RoadMesh.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace Engine {

bool BuildRoadMesh(const VertexPath& path, const RoadShape& shape, const Transform* space, Mesh& mesh) {
  mesh.Clear();
  const std::size_t n = path.Vertices().size();
  // The negated comparison also refuses a NaN width, and the last test an infinite one.
  if (n < 2 || !(shape.width > 0) || !std::isfinite(shape.width)) return false;
  const float thickness = std::isfinite(shape.thickness) ? std::max(shape.thickness, 0.0f) : 0.0f;
  const float tiling = std::isfinite(shape.tiling) ? shape.tiling : 1.0f;
  const float half = shape.width * 0.5f;

  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  vertices.reserve(8 * n);
  normals.reserve(8 * n);
  uv.reserve(8 * n);
  auto local = [&](const Vector3& p) { return space ? space->InverseTransformPoint(p) : p; };
  auto localDirection = [&](const Vector3& d) { return space ? space->InverseTransformDirection(d) : d; };
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 centre = path.Vertices()[i];
    // The path's normal serves as the sideways direction of the road, so up has to be derived from
    // it and the tangent.
    const Vector3 right = path.Normals()[i];
    const Vector3 up = Vector3::Cross(path.Tangents()[i], right).Normalized();
    const Vector3 topLeft = centre - right * half, topRight = centre + right * half;
    const Vector3 bottomLeft = topLeft - up * thickness, bottomRight = topRight - up * thickness;
    const float v = path.Distances()[i] * tiling;
    // Faces in order: top, underside, left side, right side; each pair is (left, right) across it.
    const Vector3 corners[8] = {topLeft, topRight, bottomLeft, bottomRight, bottomLeft, topLeft, topRight, bottomRight};
    const Vector3 faceNormals[4] = {up, -up, -right, right};
    for (int c = 0; c < 8; ++c) {
      vertices.push_back(local(corners[c]));
      // Corners come in pairs per face, so c / 2 picks the normal: corners 4 and 5 belong to face
      // 2, the left side.
      normals.push_back(localDirection(faceNormals[c / 2]).Normalized());
      uv.push_back({static_cast<float>(c % 2), v});
    }
  }
  std::vector<std::uint32_t> triangles;
  triangles.reserve(48 * (n - 1));
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::uint32_t face = 0; face < 4; ++face) {
      // For i = 1 and face = 2 this gives a = 8 + 4 = 12, b = 13, and one section further on c =
      // 20, d = 21.
      const auto a = static_cast<std::uint32_t>(8 * i) + 2 * face;  // left here
      const std::uint32_t b = a + 1;                                // right here
      const std::uint32_t c = a + 8, d = b + 8;                     // left and right ahead
      // The underside is seen from below, so it winds the other way.
      if (face == 1)
        triangles.insert(triangles.end(), {a, b, c, b, d, c});
      else
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  }
  // The vertices go in before the triangles that index them; the first setter to return false
  // stops the chain and makes the result false.
  return mesh.SetVertices(std::move(vertices)) && mesh.SetNormals(std::move(normals)) && mesh.SetUv(std::move(uv)) &&
         mesh.SetTriangles(std::move(triangles));
}

}  // namespace Engine
