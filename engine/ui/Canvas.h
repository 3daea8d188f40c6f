#pragma once
// The root of a user-interface hierarchy: its elements are drawn as one batched mesh, in
// hierarchy order (later siblings on top). An overlay canvas covers the screen and is drawn after
// every camera, canvases of a lower sort order first; a camera canvas stands in front of its
// camera at its plane distance, its elements have world positions there, and it is drawn in that
// camera's transparent pass (sorted with the other transparent renderers by its sort order and
// distance). A camera canvas without a camera is drawn as an overlay.
//
// The canvas sizes its own rect transform to the screen (or the camera's view) divided by its
// scale factor, which a CanvasScaler on the same object sets. Nested canvases draw with their
// root canvas. The object needs a RectTransform.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Handle.h"

namespace Engine {

class Camera;
class CanvasBatch;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas final : public Renderer {
 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  Engine::RenderMode RenderMode() const { return renderMode_; }
  void SetRenderMode(Engine::RenderMode mode);
  Camera* WorldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Camera* camera);
  // Metres in front of the camera, for a camera canvas.
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float metres) { planeDistance_ = metres; }
  // Canvas units per screen pixel inverse: a scale factor of 2 draws every unit as two pixels.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);

  // The canvas an element belongs to is the nearest above it; the root is the topmost.
  bool IsRootCanvas() const;
  Canvas* RootCanvas();

  // Whether the canvas is drawn after the cameras: an overlay, or a camera canvas without a camera.
  bool DrawnAsOverlay() const;

  // --- Drawing (the UI system calls these in its slots).
  // Sizes and places the canvas's rect transform for a screen of this many pixels; false for a
  // screen without area (nothing is laid out or drawn then).
  bool Place(int screenWidth, int screenHeight);
  // Rebuilds the batched mesh from what changed.
  void Batch();
  // Marks the whole canvas for rebuilding (a group's alpha changed, a font's atlas moved).
  void SetAllDirty();
  CanvasBatch& Batcher() { return *batch_; }

  void OnEnable() override;
  void OnDisable() override;
  const Mesh* DrawMesh() const override;
  bool DrawnBy(const Camera& camera) const override;

 private:
  friend void RegisterUiTypes();
  RectTransform* Rect() const;

  Engine::RenderMode renderMode_ = Engine::RenderMode::ScreenSpaceOverlay;
  Handle<Camera> worldCamera_;
  float planeDistance_ = 100;
  float scaleFactor_ = 1;
  std::unique_ptr<CanvasBatch> batch_;
};

}  // namespace Engine
