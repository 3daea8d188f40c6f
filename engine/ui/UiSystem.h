#pragma once
// The user interface in the frame: in the LayoutGroups slot layout groups and fitters place and
// size what changed (see LayoutSystem.h); in the RectTransforms slot the canvas scalers set their
// canvases' scale factors, the root canvases size themselves to the screen (or their camera's
// view) and the changed rectangles are recomputed; in the CanvasBatching slot each root canvas
// rebuilds its mesh from what changed; after the cameras (the render system's Overlay event) the
// overlay canvases are drawn in ascending sort order over the whole screen. Camera canvases are
// renderers and are drawn in their camera's pass. A screen without area (a minimised window)
// skips all of it. Headless runs do the same on the null device, which records the canvases'
// draws.

#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/scene/SystemList.h"
#include "engine/ui/LayoutSystem.h"

namespace Engine {

class Canvas;
class CanvasScaler;
class Graphic;
class GraphicRaycaster;
class RenderSystem;
class SceneManager;

struct UiHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

class UiSystem {
 public:
  // Without a render system nothing is drawn; layout, batching and hits still work.
  UiSystem(SceneManager& scenes, RenderSystem* render);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The UI system of the running scenes; null when there is none.
  static UiSystem* Current();

  void Layout();
  void BatchCanvases();
  void DrawOverlay();

  // The topmost raycast target under a screen point (pixels from the lower-left corner): canvases
  // with an enabled raycaster, overlays above camera canvases, higher sort orders first, nearer
  // camera canvases first; within a canvas the last drawn.
  UiHit Raycast(const Vector2& screenPoint);

  // Root canvases in the order they draw: camera canvases and then overlays, each by sort order.
  std::vector<Canvas*> RootCanvases();

 private:
  RenderSystem* render_;
  LayoutSystem layout_;
  SystemList<Canvas> canvases_;
  SystemList<CanvasScaler> scalers_;
  ScopedConnection layoutSlot_;
  ScopedConnection batchSlot_;
  ScopedConnection overlay_;
};

}  // namespace Engine
