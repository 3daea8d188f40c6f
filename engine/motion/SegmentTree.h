#pragma once
// A bounding-box tree over the segments of a polyline, built once: each box bounds a run of
// consecutive segments, so boxes stay tight along a path, and each node holds its two children's
// boxes. The segment nearest to a point is found by descending into nearer boxes first and
// skipping every box farther than the best so far. Queries allocate nothing.

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class SegmentTree {
 public:
  struct Hit {
    std::size_t segment = 0;  // segment from vertex `segment` to `segment + 1`
    float t = 0;              // fraction along it
    Vector3 point;
  };

  SegmentTree() = default;
  // At least two vertices are needed for any hit.
  void Build(const std::vector<Vector3>& vertices);
  // False without segments. Of segments equally near, the first.
  bool Closest(const Vector3& point, Hit& hit) const;

  // The nearest point on one segment and its fraction along it.
  static Vector3 ProjectOnSegment(const Vector3& a, const Vector3& b, const Vector3& point, float& t);

 private:
  // A segment kept ready for projecting onto: no division per query.
  struct Segment {
    Vector3 a, ab;
    float inverseLengthSquared = 0;  // 0 for a segment of no length
    Segment(const Vector3& from, const Vector3& to);
    Vector3 Project(const Vector3& point, float& t) const;
  };
  // A child is a node index, or (with kLeaf set) the index of a leaf: a run of a few segments.
  struct Node {
    Vector3 lo[2], hi[2];
    std::uint32_t child[2] = {0, 0};
  };
  static constexpr std::uint32_t kLeaf = 1u << 31;

  std::uint32_t BuildRange(const std::vector<Vector3>& vertices, std::uint32_t firstLeaf, std::uint32_t endLeaf,
                           Vector3& lo, Vector3& hi);

  std::vector<Node> nodes_;
  std::vector<Segment> segments_;
  std::uint32_t root_ = 0;
};

}  // namespace Engine
