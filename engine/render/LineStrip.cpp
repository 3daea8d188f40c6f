/*
 * Turns a run of points into a camera-facing band of paired vertices. LineView::Of puts the camera
 * into the points' space, and Build uses that view to lay each pair across the run. The triangles
 * are rebuilt when the point count changes or the mesh has been emptied; otherwise just the arrays
 * that differ are copied into the mesh.
 */
#include "engine/render/LineStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// Exactly the same values (not the near-equality of the vector types).
template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

LineView LineView::Of(const Camera& camera, const Transform* local) {
  const Transform& t = camera.GetTransform();
  LineView view;
  view.orthographic = camera.Orthographic();
  view.eye = local ? local->InverseTransformPoint(t.Position()) : t.Position();
  view.forward = local ? local->InverseTransformDirection(t.Forward()) : t.Forward();
  return view;
}

void LineStrip::Build(std::span<const LinePoint> points, const LineView& view) {
  const std::size_t n = points.size();
  vertices_.resize(n * 2);
  colors_.resize(n * 2);
  uv_.resize(n * 2);
  Vector3 lastSide = Vector3::Up();
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3& p = points[i].position;
    // A point between two others follows the sum of its two segments, which eases the band round a
    // corner. An end point stands in for its own missing neighbour.
    const Vector3 tangent = points[std::min(i + 1, n - 1)].position - points[i == 0 ? 0 : i - 1].position;
    const Vector3 toEye = view.orthographic ? view.forward * -1.0f : view.eye - p;
    Vector3 side = Vector3::Cross(tangent, toEye);
    // Seen end on, or at a repeated point, the band keeps the turn it had.
    side = side.SqrMagnitude() > 1e-12f ? side.Normalized() : lastSide;
    lastSide = side;
    const Vector3 half = side * (points[i].width * 0.5f);
    vertices_[2 * i] = p - half;
    vertices_[2 * i + 1] = p + half;
    colors_[2 * i] = colors_[2 * i + 1] = points[i].color;
    uv_[2 * i] = {points[i].u, 0};
    uv_[2 * i + 1] = {points[i].u, 1};
  }
  // The triangles depend on the point count alone. Clear() empties the mesh but leaves
  // triangulated_ as it was, so the vertex count is compared too.
  if (triangulated_ != n || mesh_.VertexCount() != n * 2) {
    mesh_.Clear();
    mesh_.SetVertices(vertices_);
    mesh_.SetNormals(std::vector<Vector3>(n * 2, Vector3::Back()));
    std::vector<std::uint32_t> triangles;
    triangles.reserve((n - 1) * 6);
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
      const std::uint32_t l = 2 * i, r = 2 * i + 1, nl = 2 * i + 2, nr = 2 * i + 3;
      // Three points give vertices 0 to 5 and the triangles 0 1 2, 1 3 2, 2 3 4 and 3 5 4.
      triangles.insert(triangles.end(), {l, r, nl, r, nr, nl});
    }
    mesh_.SetTriangles(std::move(triangles));
    triangulated_ = n;
  } else if (!Same(mesh_.Vertices(), vertices_)) {
    mesh_.SetVertices(vertices_);
  }
  // After a rebuild the mesh holds no colours or coordinates, so both differ and are set again.
  if (!Same(mesh_.Colors(), colors_)) mesh_.SetColors(colors_);
  if (!Same(mesh_.Uv(), uv_)) mesh_.SetUv(uv_);
}

}  // namespace Engine
