#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/LineRenderer.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// Where the object is drawn: its draw-only pose between physics steps, else its true position.
Vector3 DrawnPosition(const Transform& t) {
  const glm::mat4 m = t.DrawMatrix();
  return {m[3][0], m[3][1], m[3][2]};
}

}  // namespace

TrailRenderer::TrailRenderer() {
  SetSharedMaterial(LineRenderer::DefaultMaterial());
  SetFacesCamera(true);
  SetDrawsInWorldSpace(true);
}

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other),
      time_(other.time_),
      startWidth_(other.startWidth_),
      endWidth_(other.endWidth_),
      startColor_(other.startColor_),
      endColor_(other.endColor_),
      minVertexDistance_(other.minVertexDistance_),
      emitting_(other.emitting_) {}

void TrailRenderer::Clear() {
  points_.clear();
  drawable_ = false;
  strip_.Clear();
}

void TrailRenderer::OnEnable() {
  // A trail switched back on starts where the object is now, not where it was.
  Clear();
}

void TrailRenderer::Advance(float seconds) {
  for (Point& point : points_) point.age += seconds;
  const auto dead = std::find_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age < time_; });
  points_.erase(points_.begin(), dead);
  if (!emitting_) return;
  const Vector3 here = DrawnPosition(GetTransform());
  const float spacing = std::max(minVertexDistance_, 0.0f);
  if (points_.empty() || (here - points_.back().position).SqrMagnitude() >= spacing * spacing)
    points_.push_back({here, 0});
}

void TrailRenderer::PrepareFor(const Camera& camera) {
  // From the object back to the oldest point; the object's own position leads while emitting.
  band_.clear();
  const Vector3 here = DrawnPosition(GetTransform());
  const bool lead = emitting_ && !points_.empty() && (here - points_.back().position).SqrMagnitude() > 0;
  const auto add = [&](const Vector3& position, float age) {
    const float t = time_ > 0 ? std::clamp(age / time_, 0.0f, 1.0f) : 1;
    band_.push_back(
        {position, startWidth_ + (endWidth_ - startWidth_) * t, Color::LerpUnclamped(startColor_, endColor_, t), t});
  };
  if (lead) add(here, 0);
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) add(it->position, it->age);
  drawable_ = band_.size() >= 2 && std::isfinite(startWidth_) && std::isfinite(endWidth_);
  if (drawable_)
    strip_.Build(band_, LineView::Of(camera, nullptr));
  else
    strip_.Clear();
}

}  // namespace Engine
