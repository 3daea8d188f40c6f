#include "engine/motion/SegmentTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

constexpr std::size_t kLeafSegments = 8;
// Deep enough for a balanced tree over any count of segments the child references can name:
// each step down replaces one entry by two.
constexpr int kStackDepth = 64;

// How far `value` lies outside [lo, hi].
inline float Outside(float lo, float hi, float value) {
  const float below = lo - value, above = value - hi;
  return below > 0 ? below : (above > 0 ? above : 0.0f);
}

// Squared distance from a point to a box; 0 inside.
inline float BoxDistanceSquared(const Vector3& lo, const Vector3& hi, const Vector3& p) {
  const float dx = Outside(lo.x, hi.x, p.x), dy = Outside(lo.y, hi.y, p.y), dz = Outside(lo.z, hi.z, p.z);
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

SegmentTree::Segment::Segment(const Vector3& from, const Vector3& to) : a(from), ab(to - from) {
  const float lengthSquared = ab.SqrMagnitude();
  inverseLengthSquared = lengthSquared > 0 ? 1 / lengthSquared : 0.0f;
}

Vector3 SegmentTree::Segment::Project(const Vector3& point, float& t) const {
  t = std::clamp(Vector3::Dot(point - a, ab) * inverseLengthSquared, 0.0f, 1.0f);
  return a + ab * t;
}

Vector3 SegmentTree::ProjectOnSegment(const Vector3& a, const Vector3& b, const Vector3& point, float& t) {
  return Segment(a, b).Project(point, t);
}

void SegmentTree::Build(const std::vector<Vector3>& vertices) {
  nodes_.clear();
  segments_.clear();
  if (vertices.size() < 2) return;
  segments_.reserve(vertices.size() - 1);
  for (std::size_t s = 0; s + 1 < vertices.size(); ++s) segments_.emplace_back(vertices[s], vertices[s + 1]);
  const auto leaves = static_cast<std::uint32_t>((segments_.size() + kLeafSegments - 1) / kLeafSegments);
  nodes_.reserve(leaves);
  Vector3 lo, hi;
  root_ = BuildRange(vertices, 0, leaves, lo, hi);
}

// Over the leaves [firstLeaf, endLeaf), depth first; halves keep the tree balanced. Fills the
// range's box and returns its reference.
std::uint32_t SegmentTree::BuildRange(const std::vector<Vector3>& vertices, std::uint32_t firstLeaf,
                                      std::uint32_t endLeaf, Vector3& lo, Vector3& hi) {
  const std::size_t first = std::size_t{firstLeaf} * kLeafSegments;
  const std::size_t end = std::min(std::size_t{endLeaf} * kLeafSegments, segments_.size());
  lo = hi = vertices[first];
  for (std::size_t v = first + 1; v <= end; ++v) {
    lo = Vector3::Min(lo, vertices[v]);
    hi = Vector3::Max(hi, vertices[v]);
  }
  if (endLeaf - firstLeaf == 1) return kLeaf | firstLeaf;
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  Node node;
  const std::uint32_t middle = firstLeaf + (endLeaf - firstLeaf) / 2;
  node.child[0] = BuildRange(vertices, firstLeaf, middle, node.lo[0], node.hi[0]);
  node.child[1] = BuildRange(vertices, middle, endLeaf, node.lo[1], node.hi[1]);
  nodes_[index] = node;
  return index;
}

bool SegmentTree::Closest(const Vector3& point, Hit& hit) const {
  if (segments_.empty()) return false;
  // Boxes still to search and their squared distances from the point, in two arrays so each entry
  // is written and read back at one width.
  std::uint32_t pending[kStackDepth];
  float pendingDistance[kStackDepth];
  int size = 1;
  pending[0] = root_;
  pendingDistance[0] = 0;
  float best = std::numeric_limits<float>::infinity();
  std::size_t bestSegment = 0;
  while (size > 0) {
    --size;
    const std::uint32_t reference = pending[size];
    // A box as far as the best may still hold an earlier segment at the same distance.
    if (pendingDistance[size] > best) continue;
    if (reference & kLeaf) {
      const std::size_t first = std::size_t{reference & ~kLeaf} * kLeafSegments;
      const std::size_t end = std::min(first + kLeafSegments, segments_.size());
      for (std::size_t s = first; s < end; ++s) {
        float t = 0;
        const float d = (segments_[s].Project(point, t) - point).SqrMagnitude();
        const bool better = d < best || (d == best && s < bestSegment);
        best = better ? d : best;
        bestSegment = better ? s : bestSegment;
      }
      continue;
    }
    const Node& node = nodes_[reference];
    const float d0 = BoxDistanceSquared(node.lo[0], node.hi[0], point);
    const float d1 = BoxDistanceSquared(node.lo[1], node.hi[1], point);
    // The nearer child goes on top, so it is searched first and tightens the bound; the other is
    // skipped when popped if the bound has passed it by then.
    const int nearer = d0 <= d1 ? 0 : 1;
    pending[size] = node.child[1 - nearer];
    pendingDistance[size] = nearer == 0 ? d1 : d0;
    pending[size + 1] = node.child[nearer];
    pendingDistance[size + 1] = nearer == 0 ? d0 : d1;
    size += 2;
  }
  if (!std::isfinite(best)) return false;
  hit.segment = bestSegment;
  hit.point = segments_[bestSegment].Project(point, hit.t);
  return true;
}

}  // namespace Engine
