#pragma once
// The input service: at start, unless the configuration says otherwise, creates the persistent
// scene object "Event System" through which pointer input reaches interface elements, with the
// UI toolkit's event system and input module; at stop, destroys it.

#include <functional>
#include <memory>

#include "engine/scene/Handle.h"
#include "framework/core/config/Config.h"
#include "framework/core/input/InputConfig.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/IInputService.h"

namespace Halvorn::Input {

class InputService final : public CoreService, public IInputService {
 public:
  static constexpr const char* EventSystemObjectName = "Event System";

  // Reads its section from Core's configuration, or from `config` when given.
  InputService();
  explicit InputService(std::function<std::shared_ptr<Config::Config>()> config);

  Engine::GameObject* EventSystem() const override { return eventSystem_.Get(); }
  // The section read at the last start, kept so that patches reach it.
  const std::shared_ptr<InputConfig>& Settings() const { return settings_; }

 protected:
  void OnInitialize() override;
  void OnDeinitialize() override;

 private:
  std::function<std::shared_ptr<Config::Config>()> config_;
  std::shared_ptr<InputConfig> settings_ = std::make_shared<InputConfig>();
  Engine::Handle<Engine::GameObject> eventSystem_;
};

}  // namespace Halvorn::Input
