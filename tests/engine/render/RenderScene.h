#pragma once
// Small scenes for render tests: a scene system run frame by frame, a render system on the device
// the test gives, and helpers that place cameras and primitives.

#include <memory>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/HeadlessFrames.h"

namespace Halvorn::Testing {

class RenderScene {
 public:
  // The screen takes the device's size, as the window does.
  // Frames last `frameSeconds` of simulated time.
  explicit RenderScene(Engine::RenderDevice& device, double frameSeconds = 0.25)
      : frames_(frameSeconds), render_(frames_.Scenes(), device) {
    Engine::RenderSettings::Reset();
    Engine::Screen::SetSize(device.Width(), device.Height());
  }
  ~RenderScene() {
    Engine::RenderSettings::Reset();
    Engine::Screen::Reset();
  }

  void Run(int frames = 1) { frames_.Run(frames); }
  Engine::RenderSystem& Render() { return render_; }
  HeadlessFrames& Frames() { return frames_; }

  // A camera at `position` looking along +Z, clearing to `background`.
  Engine::Camera& AddCamera(const std::string& name, const Engine::Vector3& position, float depth = 0,
                            Engine::Color background = {0, 0, 0, 1}) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    Engine::Camera& camera = object.AddComponent<Engine::Camera>();
    camera.SetDepth(depth);
    camera.SetBackgroundColor(background);
    return camera;
  }

  static std::shared_ptr<Engine::Material> Unlit(const std::string& name, Engine::Color color) {
    auto material = std::make_shared<Engine::Material>(*Engine::Shader::Find("Unlit"), name);
    material->SetColor(color);
    return material;
  }

  Engine::MeshRenderer& AddPrimitive(const std::string& name, Engine::PrimitiveType type,
                                     const Engine::Vector3& position, std::shared_ptr<Engine::Material> material) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<Engine::MeshFilter>().SetSharedMesh(Engine::CreatePrimitiveMesh(type));
    Engine::MeshRenderer& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
  }

 private:
  HeadlessFrames frames_;
  Engine::RenderSystem render_;
};

}  // namespace Halvorn::Testing
