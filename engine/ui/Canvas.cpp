/*
 * Fits a root canvas to the screen or to its camera's view and leaves the drawing to the
 * CanvasBatch it owns. Place sets the rect transform, Batch rebuilds the mesh and passes its
 * materials to the renderer, and DrawMesh and DrawnBy answer from that state. Nested canvases keep
 * their own rect and build no mesh. Enabling or disabling a canvas makes the batches gather their
 * elements again.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

bool Differs(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) > 1e-5f || std::fabs(a.y - b.y) > 1e-5f || std::fabs(a.z - b.z) > 1e-5f;
}

}  // namespace

Canvas::Canvas() : batch_(std::make_unique<CanvasBatch>("Canvas")) {}

// The copy gets a batch of its own, so it starts empty and gathers the elements under itself.
Canvas::Canvas(const Canvas& other)
    : Renderer(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_),
      scaleFactor_(other.scaleFactor_),
      batch_(std::make_unique<CanvasBatch>("Canvas")) {}

Canvas::~Canvas() = default;

void Canvas::SetRenderMode(Engine::RenderMode mode) {
  renderMode_ = mode;
  SetAllDirty();
}

void Canvas::OnEnable() { CanvasBatch::HierarchyChanged(); }

void Canvas::OnDisable() { CanvasBatch::HierarchyChanged(); }

void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

// Place divides by the factor, so zero, negative and non-finite values leave the old one in force.
void Canvas::SetScaleFactor(float factor) {
  if (!std::isfinite(factor) || factor <= 0) return;
  scaleFactor_ = factor;
}

RectTransform* Canvas::Rect() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

bool Canvas::IsRootCanvas() const {
  const Transform* parent = GetTransform().Parent();
  return !parent || !parent->GetGameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // Goes on to the top of the hierarchy, so the last enabled canvas found wins; disabled ones are
  // passed over.
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (Canvas* above = t->GetGameObject().GetComponent<Canvas>(); above && above->IsActiveAndEnabled()) root = above;
  return root;
}

bool Canvas::DrawnAsOverlay() const {
  return renderMode_ == Engine::RenderMode::ScreenSpaceOverlay || !worldCamera_.Get();
}

bool Canvas::Place(int screenWidth, int screenHeight) {
  RectTransform* rect = Rect();
  if (!rect || !IsRootCanvas()) return rect != nullptr;
  const Camera* camera = DrawnAsOverlay() ? nullptr : worldCamera_.Get();
  const int width = camera ? camera->PixelWidth() : screenWidth;
  const int height = camera ? camera->PixelHeight() : screenHeight;
  if (width <= 1 || height <= 1) return false;
  const float s = scaleFactor_;
  // With both anchors in one point the size delta is the whole size: 1920 x 1080 pixels at scale
  // factor 2 give 960 x 540 units.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0, 0});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({static_cast<float>(width) / s, static_cast<float>(height) / s});
  Vector3 position{static_cast<float>(width) / 2, static_cast<float>(height) / 2, 0};
  Quaternion rotation = Quaternion::Identity();
  float scale = s;
  if (camera) {
    const Transform& eye = camera->GetTransform();
    position = eye.Position() + eye.Forward() * planeDistance_;
    rotation = eye.Rotation();
    // Height of the view at the plane: for a 60 degree field of view and distance 100, 2 * 100 *
    // tan(30°) is about 115.5. Over 1080 units that gives a scale of about 0.107, which makes the
    // canvas fill the view.
    const float viewHeight = camera->Orthographic()
                                 ? 2 * camera->OrthographicSize()
                                 : 2 * planeDistance_ * std::tan(camera->FieldOfView() * 0.5f * 3.14159265f / 180);
    scale = viewHeight / (static_cast<float>(height) / s);
  }
  // Written only on a real difference, so a canvas at rest does not touch its transform each
  // frame.
  if (Differs(rect->Position(), position)) rect->SetPosition(position);
  if (!(rect->Rotation() == rotation)) rect->SetRotation(rotation);
  if (Differs(rect->LossyScale(), Vector3::One() * scale)) rect->SetLossyScale(Vector3::One() * scale);
  return true;
}

void Canvas::Batch() {
  if (!IsRootCanvas()) return;
  batch_->Rebuild(*this);
  if (SharedMaterials() != batch_->Materials()) SetSharedMaterials(batch_->Materials());
}

void Canvas::SetAllDirty() { batch_->SetAllDirty(); }

const Mesh* Canvas::DrawMesh() const {
  const Mesh& mesh = batch_->GetMesh();
  return mesh.VertexCount() ? &mesh : nullptr;
}

// A nested canvas answers false, because its elements are already in the root's mesh.
bool Canvas::DrawnBy(const Camera& camera) const {
  return !DrawnAsOverlay() && worldCamera_.Get() == &camera && IsRootCanvas() && Screen::Width() > 1 &&
         Screen::Height() > 1;
}

}  // namespace Engine
