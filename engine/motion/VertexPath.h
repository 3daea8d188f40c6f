#pragma once
// A curve sampled into vertices at one even spacing, with a tangent and a normal at each vertex.
// Built from control points on a centripetal Catmull-Rom curve (open or closed); every query is
// in the space the points were given in and allocates nothing.
//
// The normal is the curve's right-hand side on a rotation-minimising frame: +x for a curve heading
// +z on the flat, so turning it +90 degrees about the heading gives the up side of a road laid
// along it. On a closed curve the frame's twist is spread evenly so it meets itself.
//
// Degenerate input never yields NaN: repeated points are merged, fewer than two distinct points
// give a path of one vertex (or none) and length 0, and a non-finite distance or time reads as 0.

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/motion/SegmentTree.h"

namespace Engine {

// What a distance past either end reads as.
enum class EndOfPath { Stop, Loop };

class VertexPath {
 public:
  // A path without vertices: length 0, every point the origin.
  VertexPath() = default;
  // spacing: metres between vertices (clamped to at least 1 mm).
  VertexPath(const std::vector<Vector3>& points, bool closed, float spacing = 0.5f);

  float Length() const { return length_; }
  bool Closed() const { return closed_; }
  // The vertices in order; a closed path's last vertex is its first again.
  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector3>& Tangents() const { return tangents_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  // Distance along the path of each vertex.
  const std::vector<float>& Distances() const { return distances_; }

  Vector3 PointAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
  Vector3 DirectionAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
  Vector3 NormalAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
  // Time is distance over length: 0 at the start, 1 at the end; looped, -0.25 reads 0.75.
  Vector3 PointAtTime(float time, EndOfPath end = EndOfPath::Loop) const;
  Vector3 DirectionAtTime(float time, EndOfPath end = EndOfPath::Loop) const;
  Vector3 NormalAtTime(float time, EndOfPath end = EndOfPath::Loop) const;

  // The point of the path nearest to a point, projected onto its segments.
  Vector3 ClosestPoint(const Vector3& point) const;
  float ClosestDistance(const Vector3& point) const;
  float ClosestTime(const Vector3& point) const;

  // The distance within 0..Length that a distance along the path reads as.
  float ResolveDistance(float distance, EndOfPath end) const;

 private:
  struct Place {
    std::size_t index = 0;  // vertex before the place
    float t = 0;            // fraction towards the next vertex
  };
  struct Nearest {
    Vector3 point;
    float distance = 0;
  };
  Place PlaceAt(float distance, EndOfPath end) const;
  Nearest FindClosest(const Vector3& point) const;
  void BuildFrames();

  std::vector<Vector3> vertices_;
  std::vector<Vector3> tangents_;
  std::vector<Vector3> normals_;
  std::vector<float> distances_;
  float length_ = 0;
  float step_ = 0;
  bool closed_ = false;
  SegmentTree tree_;
};

}  // namespace Engine
