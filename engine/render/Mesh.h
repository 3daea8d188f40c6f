#pragma once
// Geometry on the CPU: per-vertex positions, normals, texture coordinates and colours, and one
// index list of triangles per sub-mesh. Built from files, from primitives, or at run time (road
// and band meshes); physics reads it for mesh colliders, renderers upload it when Version() moves.
//
// Every setter checks what it is given against the mesh and refuses, with an error naming the
// mesh, what does not fit: non-finite values, a per-vertex array of another length than the
// positions, a triangle index past the vertex count. A refused call leaves the mesh as it was.
// To change the vertex count of a mesh with other arrays or triangles, Clear() it first.
//
// Front faces wind clockwise as seen from outside, in the engine's left-handed frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/ResourceId.h"

namespace Engine {

class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  std::size_t VertexCount() const { return vertices_.size(); }
  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& Uv() const { return uv_; }
  const std::vector<Color>& Colors() const { return colors_; }

  // Positions in the mesh's local space; the bounds follow them.
  bool SetVertices(std::vector<Vector3> vertices);
  // Empty, or one per vertex.
  bool SetNormals(std::vector<Vector3> normals);
  bool SetUv(std::vector<Vector2> uv);
  bool SetColors(std::vector<Color> colors);

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Fewer sub-meshes drop the last ones; more add empty ones. Negative counts are refused.
  bool SetSubMeshCount(int count);
  // The triangles of one sub-mesh, three indices each; empty for a sub-mesh that does not exist.
  const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;
  // Every sub-mesh's triangles, in sub-mesh order.
  std::vector<std::uint32_t> Triangles() const;
  std::size_t TriangleIndexCount() const;
  bool SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0);

  // The box around the vertices (empty at the origin for a mesh without vertices).
  const Engine::Bounds& Bounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth normals: each vertex the normalised sum of its triangles' area-weighted normals.
  void RecalculateNormals();
  // The data is kept in the order the device draws it, so this changes nothing; callers that
  // ask for it after a write-back are served by the write-back itself.
  void Optimize() {}
  // Drops every array and sub-mesh but one empty one.
  void Clear();

  // Moves on every change, so copies on the device and colliders know when to rebuild.
  std::uint64_t Version() const { return version_; }
  // Unique to this mesh; a copy has its own.
  std::uint64_t Id() const { return id_.Value(); }

 private:
  bool Refuse(const std::string& what) const;
  void Changed() { ++version_; }

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::vector<std::uint32_t>> subMeshes_ = std::vector<std::vector<std::uint32_t>>(1);
  Engine::Bounds bounds_;
  std::uint64_t version_ = 0;
  ResourceId id_;
};

}  // namespace Engine
