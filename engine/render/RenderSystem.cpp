/*
 * Draws each frame by running the enabled cameras in depth order and sending their visible
 * sub-meshes to the device. For each camera it raises PreRender, fixes the pass values, gathers
 * and sorts the items, then draws them and raises PostRender. The item list is shared between
 * cameras and refilled for each pass, and its raw pointers serve only that pass. The frame counter
 * moves on after the last camera, so all marks made in one frame carry the same number.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/vec4.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/loop/FrameSlots.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

RenderSystem*& CurrentSystem() {
  static RenderSystem* system = nullptr;
  return system;
}

// The six planes of the view volume (a, b, c, d with inside where a x + b y + c z + d >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // glm stores columns first, so m[column][row] is read across the columns to get a row.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // Left, right, bottom, top, near and far, for a clip volume from -w to w on each axis. The
  // planes are not normalised, which is enough for a test of sign.
  return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool BoxInside(const std::array<glm::vec4, 6>& planes, const Bounds& box) {
  const glm::vec3 c = box.center.Glm();
  const glm::vec3 e = box.extents.Glm();
  for (const glm::vec4& p : planes) {
    // The reach is how far the box extends towards the inside of the plane. For plane (1, 0, 0, 1)
    // and an x extent of 1, a centre at x = -1.5 gives 0.5 and stays, while -3 gives -1 and is
    // dropped. A box outside near a corner may still pass, which costs a draw but loses nothing
    // visible.
    const float reach = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0) return false;
  }
  return true;
}

}  // namespace

RenderSystem::RenderSystem(SceneManager& scenes, RenderDevice& device)
    : device_(&device), cameras_(scenes), renderers_(scenes), lights_(scenes), particles_(scenes, frames_) {
  renderSlot_ = scenes.Slots().At(FrameSlot::Render).Connect([this] { RenderFrame(); });
  CurrentSystem() = this;
}

RenderSystem::~RenderSystem() {
  // A newer system may have taken over as current, and its entry must not be cleared.
  if (CurrentSystem() == this) CurrentSystem() = nullptr;
}

RenderSystem* RenderSystem::Current() { return CurrentSystem(); }

Camera* RenderSystem::MainCamera() {
  Camera* main = nullptr;
  cameras_.ForEach([&](Camera& camera) {
    // The first tagged camera in list order wins; without one the result is null.
    if (!main && camera.GetGameObject().CompareTag("MainCamera")) main = &camera;
  });
  return main;
}

std::vector<Camera*> RenderSystem::CamerasInDrawOrder() {
  std::vector<Camera*> cameras;
  cameras.reserve(cameras_.Size());
  cameras_.ForEach([&](Camera& camera) { cameras.push_back(&camera); });
  // The stable sort keeps cameras of equal depth in list order, so their order does not flicker
  // between frames.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  return cameras;
}

void RenderSystem::RenderFrame() {
  // Handles, as a camera's hooks may destroy or disable other cameras.
  std::vector<Handle<Camera>> cameras;
  for (Camera* camera : CamerasInDrawOrder()) cameras.emplace_back(camera);
  // Checked again right before drawing, since an earlier camera's handler may have disabled or
  // destroyed this one.
  for (const Handle<Camera>& handle : cameras)
    if (Camera* camera = handle.Get(); camera && camera->IsActiveAndEnabled()) RenderCamera(*camera);
  Overlay.Raise();
  device_->EndFrame();
  ++frames_;
}

CameraPass RenderSystem::Pass(const Camera& camera) {
  CameraPass pass;
  pass.camera = &camera;
  const auto target = camera.TargetTexture();
  pass.target = target.get();
  pass.viewport = camera.PixelRect();
  pass.clear = camera.ClearFlags();
  pass.background = camera.BackgroundColor();
  pass.view = camera.WorldToCameraMatrix();
  pass.projection = camera.ProjectionMatrix();
  pass.cameraPosition = camera.GetTransform().Position();
  pass.fog = RenderSettings::CurrentFog();
  pass.ambient = RenderSettings::AmbientLight();
  bool lit = false;
  lights_.ForEach([&](Light& light) {
    // Only the first light in the list counts; without any, the pass keeps its default black
    // light.
    if (lit) return;
    lit = true;
    pass.lightDirection = light.GetTransform().Forward();
    const Color c = light.GetColor();
    const float i = light.Intensity();
    // Intensity is folded into the colour without a clamp, so 0.8 at intensity 2 becomes 1.6.
    pass.lightColor = {c.r * i, c.g * i, c.b * i, 1};
  });
  return pass;
}

void RenderSystem::RenderCamera(Camera& camera) {
  // Raised before the pass is built, so fog or ambient changes made by a handler reach this
  // camera's pass.
  camera.PreRender.Raise(camera);
  const CameraPass pass = Pass(camera);
  if (device_->BeginPass(pass)) {
    const Transform& t = camera.GetTransform();
    Collect(camera, pass.projection * pass.view, t.Position(), t.Forward());
    Sort();
    for (const Item& item : items_) {
      const DrawCall draw{item.renderer, item.mesh, item.subMesh, item.material, *item.model, item.texture};
      device_->Record(pass, draw);
      device_->Draw(draw);
    }
    device_->EndPass();
  }
  // Raised even when the pass could not begin, so handlers can always put back what they changed
  // in PreRender.
  camera.PostRender.Raise(camera);
}

void RenderSystem::Collect(const Camera& camera, const glm::mat4& viewProjection, const Vector3& eye,
                           const Vector3& forward) {
  items_.clear();
  const auto planes = FrustumPlanes(viewProjection);
  const LayerMask mask = camera.CullingMask();
  std::uint32_t index = 0;
  renderers_.ForEach([&](Renderer& renderer) {
    if (!mask.Contains(renderer.GetGameObject().Layer()) || !renderer.DrawnBy(camera)) return;
    // Must come before DrawMesh, since preparing for this camera can change which mesh is drawn,
    // or whether there is one. The considered mark is set before culling and the seen mark after
    // it, which keeps the two cases apart.
    if (renderer.FacesCamera()) {
      renderer.MarkConsidered(frames_);
      renderer.PrepareFor(camera);
    }
    const Mesh* mesh = renderer.DrawMesh();
    if (!mesh || mesh->VertexCount() == 0) return;
    static const glm::mat4 kIdentity(1.0f);
    // A mesh already in world space takes the identity, as its object's matrix would move it a
    // second time.
    const Bounds& world =
        renderer.WorldBounds(*mesh, renderer.DrawsInWorldSpace() ? kIdentity : renderer.GetTransform().DrawMatrix());
    if (!BoxInside(planes, world)) return;
    if (renderer.FacesCamera()) renderer.MarkSeen(frames_);
    // Distance along the view direction to the centre of the bounds, not straight-line distance;
    // it is negative for a centre behind the eye.
    const float depth = Vector3::Dot(world.center - eye, forward);
    const auto& materials = renderer.SharedMaterials();
    const Texture* texture = renderer.DrawTexture();
    // Sub-meshes and materials pair up by index and the surplus of either is ignored: three
    // sub-meshes with two materials draw the first two.
    const int subMeshes = std::min<int>(mesh->SubMeshCount(), static_cast<int>(materials.size()));
    for (int s = 0; s < subMeshes; ++s) {
      const Material* material = materials[static_cast<std::size_t>(s)].get();
      if (!material || mesh->GetTriangles(s).empty()) continue;
      items_.push_back({&renderer, mesh, material, s, material->RenderQueue(), renderer.SortingOrder(), depth, index++,
                        &renderer.CachedModel(), texture});
    }
  });
}

// Lower queues come first. Below the transparent start, nearer items lead so that they can hide
// later ones: depths 2 and 5 draw as 2, 5. From there on, sorting order decides first, then
// farther items lead so that blending builds up from the back: 5, 2.
void RenderSystem::Sort() {
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue >= kTransparentQueueStart) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;
    } else if (a.depth != b.depth) {
      return a.depth < b.depth;
    }
    // The index is unique within a pass, so ties have a fixed order although std::sort is not
    // stable.
    return a.index < b.index;
  });
}

}  // namespace Engine
