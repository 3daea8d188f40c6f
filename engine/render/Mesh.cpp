/*
 * Checks and stores a mesh's arrays. Each setter tests its whole argument before touching a field,
 * then stores it and raises the version through Changed(); a failed test leaves through Refuse()
 * with the old data in place. Positions go in first, since the other per-vertex arrays and the
 * triangle indices are measured against them. Clear() opens the way to a different vertex count.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"

namespace Engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Gives the index of the first bad value, or -1 for none, so that the error can name it. The
// element type selects the Finite() overload.
template <typename T>
std::ptrdiff_t FirstNonFinite(const std::vector<T>& values) {
  const auto it = std::find_if(values.begin(), values.end(), [](const T& v) { return !Finite(v); });
  return it == values.end() ? -1 : it - values.begin();
}

// GetTriangles returns a reference, so its empty answer needs a vector that outlives the call.
const std::vector<std::uint32_t> kNoTriangles;

}  // namespace

// The result is false every time, which lets a setter report and fail in one statement.
bool Mesh::Refuse(const std::string& what) const {
  Diagnostics::Error("Mesh '" + name_ + "': " + what + "; the mesh is unchanged");
  return false;
}

bool Mesh::SetVertices(std::vector<Vector3> vertices) {
  if (const auto bad = FirstNonFinite(vertices); bad >= 0)
    return Refuse("vertex " + std::to_string(bad) + " is not a finite position");
  // With an unchanged count the other arrays and the indices still fit. A new count needs a mesh
  // without normals, coordinates or colours, and every index below it: going from 3 bare vertices
  // to 4 passes, while going to 2 fails if a triangle uses vertex 2.
  if (vertices.size() != vertices_.size()) {
    const bool otherArrays = !normals_.empty() || !uv_.empty() || !colors_.empty();
    if (otherArrays)
      return Refuse(std::to_string(vertices.size()) + " vertices given for a mesh of " +
                    std::to_string(vertices_.size()) + " with normals, texture coordinates or colours");
    for (const auto& triangles : subMeshes_)
      for (std::uint32_t index : triangles)
        if (index >= vertices.size())
          return Refuse(std::to_string(vertices.size()) + " vertices given, but a triangle uses vertex " +
                        std::to_string(index));
  }
  vertices_ = std::move(vertices);
  RecalculateBounds();
  Changed();
  return true;
}

template <typename T>
static bool PerVertexFits(const std::vector<T>& values, std::size_t vertexCount, const char* what,
                          std::string& problem) {
  // An empty array passes and removes the data; otherwise four vertices take exactly four values.
  if (!values.empty() && values.size() != vertexCount) {
    problem = std::to_string(values.size()) + " " + what + " given for " + std::to_string(vertexCount) + " vertices";
    return false;
  }
  if (const auto bad = FirstNonFinite(values); bad >= 0) {
    problem = std::string(what) + " " + std::to_string(bad) + " is not finite";
    return false;
  }
  return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
  std::string problem;
  if (!PerVertexFits(normals, vertices_.size(), "normals", problem)) return Refuse(problem);
  normals_ = std::move(normals);
  Changed();
  return true;
}

bool Mesh::SetUv(std::vector<Vector2> uv) {
  std::string problem;
  if (!PerVertexFits(uv, vertices_.size(), "texture coordinates", problem)) return Refuse(problem);
  uv_ = std::move(uv);
  Changed();
  return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
  std::string problem;
  if (!PerVertexFits(colors, vertices_.size(), "colours", problem)) return Refuse(problem);
  colors_ = std::move(colors);
  Changed();
  return true;
}

bool Mesh::SetSubMeshCount(int count) {
  if (count < 0) return Refuse("sub-mesh count " + std::to_string(count) + " is negative");
  subMeshes_.resize(static_cast<std::size_t>(count));
  Changed();
  return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) return kNoTriangles;
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::Triangles() const {
  std::vector<std::uint32_t> all;
  all.reserve(TriangleIndexCount());
  for (const auto& triangles : subMeshes_) all.insert(all.end(), triangles.begin(), triangles.end());
  return all;
}

std::size_t Mesh::TriangleIndexCount() const {
  std::size_t count = 0;
  for (const auto& triangles : subMeshes_) count += triangles.size();
  return count;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
  if (subMesh < 0 || subMesh >= SubMeshCount())
    return Refuse("sub-mesh " + std::to_string(subMesh) + " does not exist (" + std::to_string(SubMeshCount()) +
                  " sub-meshes)");
  // Six indices are two triangles, seven are refused. An empty list passes and empties the
  // sub-mesh.
  if (triangles.size() % 3 != 0)
    return Refuse(std::to_string(triangles.size()) + " triangle indices are not whole triangles");
  for (std::uint32_t index : triangles)
    if (index >= vertices_.size())
      return Refuse("triangle index " + std::to_string(index) + " is past the " + std::to_string(vertices_.size()) +
                    " vertices");
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
  Changed();
  return true;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex instead of zero keeps the origin out of a box that lies away from
  // it.
  Vector3 low = vertices_.front();
  Vector3 high = low;
  for (const Vector3& v : vertices_) {
    low = Vector3::Min(low, v);
    high = Vector3::Max(high, v);
  }
  bounds_.SetMinMax(low, high);
}

// The cross products are added at full length, which is twice the triangle's area, so a triangle
// of area 2 pulls on a shared vertex four times as hard as one of area 0.5. Normalising each face
// first would lose that weighting.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(vertices_.size());
  for (const auto& triangles : subMeshes_)
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      // Corners (0, 0, 0), (0, 1, 0) and (1, 0, 0) give (0, 1, 0) x (1, 0, 0) = (0, 0, -1), a
      // front towards -Z.
      const Vector3& a = vertices_[triangles[i]];
      const Vector3& b = vertices_[triangles[i + 1]];
      const Vector3& c = vertices_[triangles[i + 2]];
      // Clockwise front faces: (b - a) x (c - a) points out of the front in this left-handed frame.
      const Vector3 face = Vector3::Cross(b - a, c - a);
      for (std::size_t k = 0; k < 3; ++k) sums[triangles[i + k]] += face;
    }
  for (Vector3& n : sums) n = n.Normalized();
  normals_ = std::move(sums);
  Changed();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  // One empty sub-mesh stays, so SetTriangles with its default sub-mesh 0 works straight
  // afterwards. The version counts on and does not restart, so a holder of an older number still
  // sees the change.
  subMeshes_.assign(1, {});
  bounds_ = {};
  Changed();
}

}  // namespace Engine
