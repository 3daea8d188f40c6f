#pragma once
// A view of the scene: perspective or orthographic, drawn by the render system each frame in
// ascending depth into the render target (or its target texture), clearing it first as its
// clear flags say, with the renderers of the layers in its culling mask. PreRender is raised
// before it draws and PostRender after, always as a pair.
//
// Points: screen points are pixels of the camera's target from its lower-left corner, viewport
// points run 0..1 over the camera's rectangle, and z is the distance in metres in front of the
// camera.

#include <glm/mat4x4.hpp>
#include <memory>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class RenderSystem;

class Camera final : public Component {
 public:
  // The first enabled camera of an active object tagged "MainCamera"; null when there is none.
  static Camera* Main();

  Camera() = default;
  // A clone keeps the settings; handlers stay with the original.
  Camera(const Camera& other);

  float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float metres) { near_ = metres; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float metres) { far_ = metres; }
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  float OrthographicSize() const { return orthographicSize_; }  // half the view's height, metres
  void SetOrthographicSize(float metres) { orthographicSize_ = metres; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }
  LayerMask CullingMask() const { return cullingMask_; }
  void SetCullingMask(LayerMask mask) { cullingMask_ = mask; }
  // The part of the target drawn into, 0..1 each way.
  Engine::Rect Rect() const { return rect_; }
  void SetRect(const Engine::Rect& rect) { rect_ = rect; }

  // Null when none was set, or when the texture was destroyed or released meanwhile.
  std::shared_ptr<RenderTexture> TargetTexture() const;
  void SetTargetTexture(const std::shared_ptr<RenderTexture>& texture) { target_ = texture; }

  // Size of the target: the target texture, else the render size of the screen.
  int TargetWidth() const;
  int TargetHeight() const;
  Engine::Rect PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  glm::mat4 WorldToCameraMatrix() const;
  // Maps the camera's space (Z forward) to clip space with depth -1..1.
  glm::mat4 ProjectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point, away from the camera.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // Draws this camera now, outside the frame's order (with its hooks); needs a render system.
  void Render();

  Event<RenderSystem, Camera&> PreRender;
  Event<RenderSystem, Camera&> PostRender;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float depth_ = 0;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color background_{0.19f, 0.3f, 0.47f, 0};
  LayerMask cullingMask_ = LayerMask::Everything();
  Engine::Rect rect_{0, 0, 1, 1};
  std::weak_ptr<RenderTexture> target_;
};

}  // namespace Engine
