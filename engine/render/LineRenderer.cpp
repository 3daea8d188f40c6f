/*
 * Turns a list of points into a camera-facing strip. PrepareFor runs Gather, which checks the
 * points and works out width, colour and texture coordinate for each into points_, then builds
 * strip_ from them for the given camera. When Gather refuses, the strip is emptied and drawable_
 * is false.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

LineRenderer::LineRenderer() {
  SetSharedMaterial(DefaultMaterial());
  SetFacesCamera(true);
  SetDrawsInWorldSpace(true);
}

// Only the settings are copied. points_ and strip_ are working data that PrepareFor fills again
// for the copy.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Renderer(other),
      positions_(other.positions_),
      useWorldSpace_(other.useWorldSpace_),
      startWidth_(other.startWidth_),
      endWidth_(other.endWidth_),
      widthMultiplier_(other.widthMultiplier_),
      widthCurve_(other.widthCurve_),
      startColor_(other.startColor_),
      endColor_(other.endColor_),
      gradient_(other.gradient_),
      textureMode_(other.textureMode_) {}

const std::shared_ptr<Material>& LineRenderer::DefaultMaterial() {
  // Made on the first call and shared afterwards. Find's result is dereferenced at once, so the
  // shader must be available by then.
  static const auto material = std::make_shared<Engine::Material>(*Shader::Find("Lines/Default"), "Default-Line");
  return material;
}

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < PositionCount() ? positions_[static_cast<std::size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index >= 0 && index < PositionCount()) positions_[static_cast<std::size_t>(index)] = position;
}

// Keeps the base class's flag in step with useWorldSpace_, which PrepareFor reads to choose the
// transform.
void LineRenderer::SetUseWorldSpace(bool world) {
  useWorldSpace_ = world;
  SetDrawsInWorldSpace(world);
}

bool LineRenderer::Gather() {
  const auto refuse = [this](const std::string& why) {
    // Gather runs on every PrepareFor, so only the first refusal is logged.
    if (!warned_)
      Diagnostics::Warning("Line renderer of '" + GetGameObject().Name() + "': " + why + "; it draws nothing");
    warned_ = true;
    return false;
  };
  const std::size_t n = positions_.size();
  if (n < 2) return refuse("fewer than two points");
  float length = 0;
  points_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3& p = positions_[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return refuse("point " + std::to_string(i) + " is not finite");
    if (i > 0) length += (p - positions_[i - 1]).Magnitude();
    points_[i].position = p;
    points_[i].u = length;  // distance so far; made a fraction below
  }
  bool anyWidth = false;
  for (LinePoint& point : points_) {
    // Points at 0, 1 and 4 along a line give t of 0, 0.25 and 1; widths from 1 to 3 then make the
    // middle one 1.5 before the multiplier. If all points coincide, t is 0 instead of 0/0.
    const float t = length > 0 ? point.u / length : 0;
    const float base = widthCurve_ ? widthCurve_->Evaluate(t) : startWidth_ + (endWidth_ - startWidth_) * t;
    point.width = base * widthMultiplier_;
    if (!std::isfinite(point.width)) return refuse("its width is not finite");
    anyWidth = anyWidth || point.width != 0;
    point.color = gradient_ ? gradient_->Evaluate(t) : Color::LerpUnclamped(startColor_, endColor_, t);
    // In other modes u stays the distance from the first point.
    if (textureMode_ == LineTextureMode::Stretch) point.u = t;
  }
  if (!anyWidth) return refuse("its width is zero");
  return true;
}

void LineRenderer::PrepareFor(const Camera& camera) {
  drawable_ = Gather();
  if (!drawable_) {
    strip_.Clear();
    return;
  }
  // World-space points need no transform, so null is passed for them.
  strip_.Build(points_, LineView::Of(camera, useWorldSpace_ ? nullptr : &GetTransform()));
}

}  // namespace Engine
