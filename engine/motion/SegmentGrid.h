#pragma once
// A uniform grid over the segments of a polyline, built once, so the segment nearest to a point is
// found by visiting the cells around it in growing shells instead of every segment. Queries
// allocate nothing.

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class SegmentGrid {
 public:
  struct Hit {
    std::size_t segment = 0;  // segment from vertex `segment` to `segment + 1`
    float t = 0;              // fraction along it
    Vector3 point;
  };

  SegmentGrid() = default;
  // At least two vertices are needed for any hit.
  void Build(const std::vector<Vector3>& vertices);
  // Over the vertices the grid was built from; false without segments.
  bool Closest(const std::vector<Vector3>& vertices, const Vector3& point, Hit& hit) const;

  // The nearest point on one segment and its fraction along it.
  static Vector3 ProjectOnSegment(const Vector3& a, const Vector3& b, const Vector3& point, float& t);

 private:
  int CellCoord(float value, int axis) const;
  std::size_t CellIndex(int x, int y, int z) const;

  Vector3 min_;
  Vector3 max_;
  float cell_ = 1;
  int dims_[3] = {0, 0, 0};
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellSegments_;
};

}  // namespace Engine
