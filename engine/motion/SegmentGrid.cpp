#include "engine/motion/SegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace

Vector3 SegmentGrid::ProjectOnSegment(const Vector3& a, const Vector3& b, const Vector3& point, float& t) {
  const Vector3 ab = b - a;
  const float lengthSquared = ab.SqrMagnitude();
  t = lengthSquared > 0 ? std::clamp(Vector3::Dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

int SegmentGrid::CellCoord(float value, int axis) const {
  const float offset = (value - Axis(min_, axis)) / cell_;
  return std::clamp(static_cast<int>(std::floor(offset)), 0, dims_[axis] - 1);
}

std::size_t SegmentGrid::CellIndex(int x, int y, int z) const {
  return (static_cast<std::size_t>(z) * dims_[1] + y) * dims_[0] + x;
}

void SegmentGrid::Build(const std::vector<Vector3>& vertices) {
  cellStart_.clear();
  cellSegments_.clear();
  dims_[0] = dims_[1] = dims_[2] = 0;
  if (vertices.size() < 2) return;
  const std::size_t segments = vertices.size() - 1;
  min_ = max_ = vertices.front();
  for (const Vector3& v : vertices) {
    min_ = Vector3::Min(min_, v);
    max_ = Vector3::Max(max_, v);
  }
  // Cells a few segments long, so a query near the path visits few segments; grown until the grid
  // holds at most a few cells per segment, so a long path's grid stays small.
  const Vector3 extent = max_ - min_;
  const float pathLength = [&] {
    float sum = 0;
    for (std::size_t s = 0; s < segments; ++s) sum += Vector3::Distance(vertices[s], vertices[s + 1]);
    return sum;
  }();
  cell_ = std::max(4 * pathLength / static_cast<float>(segments), 1e-3f);
  const std::size_t cellBudget = 8 * segments + 64;
  for (;;) {
    for (int axis = 0; axis < 3; ++axis) dims_[axis] = static_cast<int>(Axis(extent, axis) / cell_) + 1;
    if (static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2] <= cellBudget) break;
    cell_ *= 1.25f;
  }
  const std::size_t cells = static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2];
  // Two passes over each segment's box of cells: count, then fill.
  cellStart_.assign(cells + 1, 0);
  auto forEachCell = [&](std::size_t s, auto&& visit) {
    const Vector3 lo = Vector3::Min(vertices[s], vertices[s + 1]);
    const Vector3 hi = Vector3::Max(vertices[s], vertices[s + 1]);
    for (int z = CellCoord(lo.z, 2); z <= CellCoord(hi.z, 2); ++z)
      for (int y = CellCoord(lo.y, 1); y <= CellCoord(hi.y, 1); ++y)
        for (int x = CellCoord(lo.x, 0); x <= CellCoord(hi.x, 0); ++x) visit(CellIndex(x, y, z));
  };
  for (std::size_t s = 0; s < segments; ++s) forEachCell(s, [&](std::size_t c) { ++cellStart_[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellSegments_.resize(cellStart_[cells]);
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t s = 0; s < segments; ++s)
    forEachCell(s, [&](std::size_t c) { cellSegments_[fill[c]++] = static_cast<std::uint32_t>(s); });
}

bool SegmentGrid::Closest(const std::vector<Vector3>& vertices, const Vector3& point, Hit& hit) const {
  if (cellStart_.empty() || vertices.size() < 2) return false;
  // Every grid point x satisfies |p - x|^2 >= |p - q|^2 + |q - x|^2 for q, p clamped into the
  // grid's box, so shells around q can stop once the best is nearer than the next shell.
  const Vector3 clamped = Vector3::Min(Vector3::Max(point, min_), max_);
  const float outside = (point - clamped).SqrMagnitude();
  const int cx = CellCoord(clamped.x, 0), cy = CellCoord(clamped.y, 1), cz = CellCoord(clamped.z, 2);
  const int maxRing = std::max({dims_[0], dims_[1], dims_[2]});
  float best = std::numeric_limits<float>::infinity();
  for (int ring = 0; ring <= maxRing; ++ring) {
    const int z0 = std::max(cz - ring, 0), z1 = std::min(cz + ring, dims_[2] - 1);
    const int y0 = std::max(cy - ring, 0), y1 = std::min(cy + ring, dims_[1] - 1);
    const int x0 = std::max(cx - ring, 0), x1 = std::min(cx + ring, dims_[0] - 1);
    for (int z = z0; z <= z1; ++z) {
      for (int y = y0; y <= y1; ++y) {
        const bool onShellZY = std::abs(z - cz) == ring || std::abs(y - cy) == ring;
        // Inside the shell only its two x faces are new.
        const int xStep = onShellZY ? 1 : std::max(2 * ring, 1);
        for (int x = onShellZY ? x0 : cx - ring; x <= x1; x += xStep) {
          if (x < x0) continue;
          const std::size_t c = CellIndex(x, y, z);
          for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
            const std::uint32_t s = cellSegments_[i];
            float t = 0;
            const Vector3 p = ProjectOnSegment(vertices[s], vertices[s + 1], point, t);
            const float d = (p - point).SqrMagnitude();
            if (d < best || (d == best && s < hit.segment)) {
              best = d;
              hit = {s, t, p};
            }
          }
        }
      }
    }
    // How far the visited block of cells reaches from q; a side at the grid's edge reaches all.
    float reach = std::numeric_limits<float>::infinity();
    const int centre[3] = {cx, cy, cz};
    for (int axis = 0; axis < 3; ++axis) {
      const float q = Axis(clamped, axis), origin = Axis(min_, axis);
      if (centre[axis] - ring > 0)
        reach = std::min(reach, q - (origin + static_cast<float>(centre[axis] - ring) * cell_));
      if (centre[axis] + ring < dims_[axis] - 1)
        reach = std::min(reach, origin + static_cast<float>(centre[axis] + ring + 1) * cell_ - q);
    }
    if (best <= outside + reach * reach) return true;
  }
  return std::isfinite(best);
}

}  // namespace Engine
