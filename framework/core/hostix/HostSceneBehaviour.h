#pragma once
// The scene component through which the scene host service receives the engine's callbacks. Per
// frame it raises FrameTick and then drains the framework's main-thread queue; in the late pass it
// raises LateFrameTick; the application's pause, focus and quit notices and its own disabling are
// raised as they arrive. The service's routines run on it. Main thread only.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Halvorn::Hostix {

class HostSceneBehaviour final : public Engine::Component {
 public:
  Engine::Event<HostSceneBehaviour> FrameTick;
  Engine::Event<HostSceneBehaviour> LateFrameTick;
  Engine::Event<HostSceneBehaviour, bool> ApplicationPause;  // true: paused, false: resumed
  Engine::Event<HostSceneBehaviour, bool> ApplicationFocus;  // true: has focus
  Engine::Event<HostSceneBehaviour> ApplicationQuit;
  Engine::Event<HostSceneBehaviour> Disable;

  void Update() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  void OnDisable() override;
};

}  // namespace Halvorn::Hostix
