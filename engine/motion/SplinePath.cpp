/*
 * Keeps control points and settings, and turns them into a sampled world-space path only when
 * somebody asks for it. Setters just mark the path dirty; Path() compares that mark and the
 * transform's change stamp, rebuilds if either calls for it, and the other queries go through
 * Path().
 */
#include "engine/motion/SplinePath.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

void SplinePath::SetPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  Invalidate();
}

void SplinePath::SetClosed(bool closed) {
  closed_ = closed;
  Invalidate();
}

void SplinePath::SetVertexSpacing(float metres) {
  // NaN, infinite, zero and negative spacings all become a millimetre.
  spacing_ = std::isfinite(metres) && metres > 1e-3f ? metres : 1e-3f;
  Invalidate();
}

const VertexPath& SplinePath::Path() const {
  const Transform& transform = GetGameObject().GetTransform();
  const std::uint64_t stamp = transform.WorldChangeStamp();
  if (dirty_ || stamp != poseStamp_) {
    std::vector<Vector3> world;
    world.reserve(points_.size());
    for (const Vector3& p : points_) world.push_back(transform.TransformPoint(p));
    path_ = VertexPath(world, closed_, spacing_);
    poseStamp_ = stamp;
    dirty_ = false;
    ++version_;
  }
  return path_;
}

std::uint64_t SplinePath::Version() const {
  // Called for its rebuild, so a pending change is already counted in the number returned.
  Path();
  return version_;
}

bool SplinePath::Validate(std::string& problem) const {
  bool distinct = false;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const Vector3& p = points_[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      problem = "points: point " + std::to_string(i) + " is not a finite number";
      return false;
    }
    // Comparing with the first point is enough: if all equal it, no two differ.
    distinct = distinct || (p - points_[0]).SqrMagnitude() > 0;
  }
  if (distinct) return true;
  problem = "points: a path needs at least two distinct points";
  return false;
}

}  // namespace Engine
