/*
 * Computes a camera's matrices and converts points between world, viewport and screen space. The
 * target's size times the clamped view rectangle gives the pixel rectangle, whose aspect shapes
 * the projection; the conversions combine that with the inverse of the transform's pose. Screen
 * conversions go through viewport points, and rays are built from two unprojected points. Nothing
 * is cached, so a call sees the current transform, settings and target size. Drawing itself is
 * handed to the current render system.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"

namespace Engine {

Camera* Camera::Main() {
  RenderSystem* system = RenderSystem::Current();
  return system ? system->MainCamera() : nullptr;
}

// Settings are copied one by one, which leaves PreRender and PostRender empty; a new setting has
// to be added here or clones fall back to its default.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView_(other.fieldOfView_),
      near_(other.near_),
      far_(other.far_),
      orthographic_(other.orthographic_),
      orthographicSize_(other.orthographicSize_),
      depth_(other.depth_),
      clearFlags_(other.clearFlags_),
      background_(other.background_),
      cullingMask_(other.cullingMask_),
      rect_(other.rect_),
      target_(other.target_) {}

std::shared_ptr<RenderTexture> Camera::TargetTexture() const {
  std::shared_ptr<RenderTexture> texture = target_.lock();
  // The weak reference does not keep the texture alive, and one that is no longer created counts
  // as none, so sizes fall back to the screen.
  return texture && texture->IsCreated() ? texture : nullptr;
}

int Camera::TargetWidth() const {
  const auto texture = TargetTexture();
  return texture ? texture->Width() : Screen::Width();
}

int Camera::TargetHeight() const {
  const auto texture = TargetTexture();
  return texture ? texture->Height() : Screen::Height();
}

Rect Camera::PixelRect() const {
  const float w = static_cast<float>(TargetWidth());
  const float h = static_cast<float>(TargetHeight());
  // The edges are clamped, not the size: edges at -0.25 and 0.25 on a target 800 pixels wide give
  // 0 and 200.
  const float x0 = std::clamp(rect_.XMin(), 0.0f, 1.0f) * w;
  const float y0 = std::clamp(rect_.YMin(), 0.0f, 1.0f) * h;
  const float x1 = std::clamp(rect_.XMax(), 0.0f, 1.0f) * w;
  const float y1 = std::clamp(rect_.YMax(), 0.0f, 1.0f) * h;
  return Engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().height)); }

float Camera::Aspect() const {
  const Engine::Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // Scale is left out, so a scaled object does not stretch the view.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position().Glm()) * glm::mat4_cast(t.Rotation().Glm());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float aspect = Aspect();
  if (orthographic_)
    return glm::orthoLH_NO(-orthographicSize_ * aspect, orthographicSize_ * aspect, -orthographicSize_,
                           orthographicSize_, near_, far_);
  return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world.Glm(), 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // Keeps a point in the camera's own plane from dividing by zero. In perspective, w is negative
  // behind the camera and x and y come out mirrored, so check z before using them.
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Engine::Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Engine::Rect r = PixelRect();
  return {r.width != 0 ? (screen.x - r.x) / r.width : 0, r.height != 0 ? (screen.y - r.y) / r.height : 0, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  // The point at view depth z on the line through the viewport point.
  const glm::mat4 inverse = glm::inverse(ProjectionMatrix());
  const glm::vec2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  const float span = farPoint.z - nearPoint.z;
  // Not limited to 0..1, so depths outside the planes are extrapolated. With planes at 1 and 101,
  // a depth of 26 gives 25 / 100 = 0.25.
  const float t = std::fabs(span) > 1e-12f ? (viewport.z - nearPoint.z) / span : 0;
  const glm::vec4 view = glm::vec4(glm::vec3(nearPoint + (farPoint - nearPoint) * t), 1.0f);
  return Vector3(glm::vec3(glm::inverse(WorldToCameraMatrix()) * view));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  // Two unprojected points serve both modes: the rays fan out in perspective and run parallel in
  // orthographic.
  const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, far_});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() {
  RenderSystem* system = RenderSystem::Current();
  if (!system) {
    Diagnostics::Error("Camera '" + Name() + "': Render() needs a render system; nothing drawn");
    return;
  }
  system->RenderCamera(*this);
}

}  // namespace Engine
