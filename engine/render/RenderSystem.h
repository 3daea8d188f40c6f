#pragma once
// Draws the scene in the frame's render slot, on whatever device it was given (the null device
// in a headless run). Each frame, for each enabled camera of an active object in ascending depth
// (cameras of equal depth in the order they were enabled):
//   1. the camera's PreRender;
//   2. the pass begins on its target: cleared as the camera says, with the fog, ambient colour
//      and light as they are now;
//   3. the renderers of its culling mask whose world bounds reach its view: opaque queues front
//      to back, then transparent queues back to front (sorting order first), one draw per
//      sub-mesh that has a material;
//   4. its PostRender, also when the pass could not begin.
// Particle systems and trails are stepped earlier in the frame, in the particle slot
// (ParticleSimulation). Then the Overlay event (the UI canvases), then the device ends the frame. No shadow pass: no
// quality level draws shadows.

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SystemList.h"

namespace Engine {

class SceneManager;

class RenderSystem {
 public:
  RenderSystem(SceneManager& scenes, RenderDevice& device);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The render system of the running scenes; null when there is none.
  static RenderSystem* Current();

  RenderDevice& Device() { return *device_; }
  Camera* MainCamera();
  std::vector<Camera*> CamerasInDrawOrder();

  void RenderFrame();
  void RenderCamera(Camera& camera);

  // After every camera of the frame, before the device ends it.
  Event<RenderSystem> Overlay;

  std::int64_t FrameCount() const { return frames_; }

 private:
  struct Item {
    Renderer* renderer;
    const Mesh* mesh;
    const Material* material;
    int subMesh;
    int queue;
    int sortingOrder;
    float depth;  // along the camera's forward direction
    std::uint32_t index;
    const glm::mat4* model;  // the renderer's own, in place for the pass
    const Texture* texture;
  };
  void Collect(const Camera& camera, const glm::mat4& viewProjection, const Vector3& eye, const Vector3& forward);
  void Sort();
  CameraPass Pass(const Camera& camera);

  RenderDevice* device_;
  SystemList<Camera> cameras_;
  SystemList<Renderer> renderers_;
  SystemList<Light> lights_;
  ScopedConnection renderSlot_;
  std::vector<Item> items_;
  std::int64_t frames_ = 0;
  ParticleSimulation particles_;
};

}  // namespace Engine
