#pragma once
// A headless render scene with particle systems: frames of a sixteenth of a second on the null
// device, a camera looking along +Z from 10 m back, and helpers that make systems.

#include <memory>
#include <string>

#include "engine/math/Random.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/QualitySettings.h"
#include "tests/engine/render/RenderScene.h"

namespace Halvorn::Testing {

class ParticleSceneTest : public testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 16;

  ParticleSceneTest() {
    Engine::QualitySettings::Reset();
    Engine::Random::InitState(7);
    device.SetRecording(true);
    camera = &scene.AddCamera("Eye", {0, 0, -10});
  }
  ~ParticleSceneTest() override { Engine::QualitySettings::Reset(); }

  // A system that emits nothing by itself, its particles still and long-lived.
  Engine::ParticleSystem& Quiet(const std::string& name, const Engine::Vector3& position = {}) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    Engine::ParticleSystem& system = object.AddComponent<Engine::ParticleSystem>();
    system.Main().startSpeed = 0;
    system.Main().startLifetime = 100;
    system.Emission().rateOverTime = 0;
    system.Shape().enabled = false;  // born at the object, leaving along +Z
    return system;
  }

  Engine::NullRenderDevice device{64, 64};
  RenderScene scene{device, kFrame};
  Engine::Camera* camera = nullptr;
};

}  // namespace Halvorn::Testing
