/*
 * Ties the canvases of the running scenes to the frame: the constructor hooks layout and batching
 * into two frame slots and overlay drawing into the render system, and the connections it keeps
 * last as long as the object. Layout sets scales and rectangles, BatchCanvases works on canvases
 * so placed, and DrawOverlay draws the meshes that result. Drawing and hit testing both start from
 * RootCanvases, so what is hit follows what is seen. One process-wide pointer tells other code
 * which system is current.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/loop/FrameSlots.h"
#include "engine/math/Plane.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// The pointer is handed out by reference, so the constructor and destructor can write the same
// static that Current reads.
UiSystem*& CurrentSystem() {
  static UiSystem* system = nullptr;
  return system;
}

// A minimised window reports a screen of one pixel (Screen keeps sizes at least 1): no layout is
// made for it, so the one made for the real screen stays.
bool ScreenHasArea() { return Screen::Width() > 1 && Screen::Height() > 1; }

}  // namespace

// The system built last becomes the current one. With a null render system the overlay event is
// left unconnected, while both frame slots still run.
UiSystem::UiSystem(SceneManager& scenes, RenderSystem* render)
    : render_(render), layout_(scenes), canvases_(scenes), scalers_(scenes) {
  layoutSlot_ = scenes.Slots().At(FrameSlot::RectTransforms).Connect([this] { Layout(); });
  batchSlot_ = scenes.Slots().At(FrameSlot::CanvasBatching).Connect([this] { BatchCanvases(); });
  if (render_) overlay_ = render_->Overlay.Connect([this] { DrawOverlay(); });
  CurrentSystem() = this;
}

// The pointer is cleared only while it still names this object: if B was built after A, destroying
// A leaves B current.
UiSystem::~UiSystem() {
  if (CurrentSystem() == this) CurrentSystem() = nullptr;
  RectTransform::ForgetPending();
}

UiSystem* UiSystem::Current() { return CurrentSystem(); }

void UiSystem::Layout() {
  if (!ScreenHasArea()) return;
  const int width = Screen::Width(), height = Screen::Height();
  // Scalers run before the canvases are placed, so Place finds this frame's scale factor already
  // set; changed rectangles come last, after both steps.
  scalers_.ForEach([&](CanvasScaler& scaler) {
    if (Canvas* canvas = scaler.GetComponent<Canvas>()) {
      // A canvas seen through a camera is scaled for the camera's pixels, not the screen's: on a
      // 1920x1080 screen, a camera covering the left half gives 960x1080.
      const Camera* camera = canvas->DrawnAsOverlay() ? nullptr : canvas->WorldCamera();
      canvas->SetScaleFactor(camera ? scaler.ScaleFor(camera->PixelWidth(), camera->PixelHeight())
                                    : scaler.ScaleFor(width, height));
    }
  });
  canvases_.ForEach([&](Canvas& canvas) { canvas.Place(width, height); });
  RectTransform::UpdateChangedRects();
}

void UiSystem::BatchCanvases() {
  if (!ScreenHasArea()) return;
  canvases_.ForEach([](Canvas& canvas) { canvas.Batch(); });
}

std::vector<Canvas*> UiSystem::RootCanvases() {
  std::vector<Canvas*> roots;
  canvases_.ForEach([&](Canvas& canvas) {
    if (canvas.IsRootCanvas()) roots.push_back(&canvas);
  });
  // Canvases with equal keys keep the list's order. Overlay 0, camera 5 and overlay -1 come out as
  // camera 5, overlay -1, overlay 0: the kind outweighs the sort order.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->DrawnAsOverlay() != b->DrawnAsOverlay()) return !a->DrawnAsOverlay();
    return a->SortingOrder() < b->SortingOrder();
  });
  return roots;
}

void UiSystem::DrawOverlay() {
  if (!render_ || !ScreenHasArea()) return;
  RenderDevice& device = render_->Device();
  std::vector<Canvas*> overlays;
  // Canvases without a mesh drop out here, so no pass is begun when nothing would be drawn.
  for (Canvas* canvas : RootCanvases())
    if (canvas->DrawnAsOverlay() && canvas->DrawMesh()) overlays.push_back(canvas);
  if (overlays.empty()) return;
  CameraPass pass;
  pass.viewport = {0, 0, static_cast<float>(device.Width()), static_cast<float>(device.Height())};
  // Depth only: the cameras' pictures stay, and the canvases draw over all they drew.
  pass.clear = CameraClearFlags::Depth;
  // One world unit is one screen pixel, with the origin at the lower left; Raycast relies on the
  // same mapping. The deep range keeps elements moved or turned out of the canvas plane from being
  // clipped.
  pass.projection = glm::ortho(0.0f, static_cast<float>(Screen::Width()), 0.0f, static_cast<float>(Screen::Height()),
                               -100000.0f, 100000.0f);
  pass.lightColor = {0, 0, 0, 1};
  if (!device.BeginPass(pass)) return;
  for (Canvas* canvas : overlays) {
    const Mesh* mesh = canvas->DrawMesh();
    const auto& materials = canvas->SharedMaterials();
    const glm::mat4& model = canvas->GetTransform().LocalToWorldMatrix();
    // A submesh needs a material at its own index: three submeshes with two materials draw only
    // the first two.
    const int subMeshes = std::min<int>(mesh->SubMeshCount(), static_cast<int>(materials.size()));
    for (int s = 0; s < subMeshes; ++s) {
      const DrawCall draw{canvas, mesh, s, materials[static_cast<std::size_t>(s)].get(), model};
      device.Record(pass, draw);
      device.Draw(draw);
    }
  }
  device.EndPass();
}

UiHit UiSystem::Raycast(const Vector2& screenPoint) {
  if (!ScreenHasArea()) return {};
  std::vector<Canvas*> order = RootCanvases();
  // Reversing before the stable sort settles ties in favour of the canvas drawn last: if A draws
  // before B with equal keys, B is tried first.
  std::reverse(order.begin(), order.end());
  // Overlays first (they draw last); camera canvases nearer their camera before farther ones.
  std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
    if (a->DrawnAsOverlay() != b->DrawnAsOverlay()) return a->DrawnAsOverlay();
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() > b->SortingOrder();
    return !a->DrawnAsOverlay() && a->PlaneDistance() < b->PlaneDistance();
  });
  for (Canvas* canvas : order) {
    const auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
    if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
    Vector2 point;
    const Transform& t = canvas->GetTransform();
    if (canvas->DrawnAsOverlay()) {
      // An overlay's world units are screen pixels, so the screen point serves as a world point at
      // depth 0.
      const Vector3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
      point = {local.x, local.y};
    } else {
      const Ray ray = canvas->WorldCamera()->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
      // The plane's normal is turned against the canvas's forward axis, towards the viewer. A ray
      // that misses the plane moves on to the next canvas.
      const Plane plane(t.Forward() * -1.0f, t.Position());
      float enter = 0;
      if (!plane.Raycast(ray, enter)) continue;
      const Vector3 local = t.InverseTransformPoint(ray.GetPoint(enter));
      point = {local.x, local.y};
    }
    // The first hit ends the search; a canvas with nothing under the point lets the ones behind it
    // be tried.
    if (Graphic* graphic = canvas->Batcher().HitTop(*canvas, point)) return {graphic, canvas};
  }
  return {};
}

}  // namespace Engine
