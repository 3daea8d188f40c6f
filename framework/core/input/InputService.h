#pragma once
// The input service: at start, unless the configuration says otherwise, creates the persistent
// scene object "Event System" through which pointer input reaches interface elements (a plain
// object until the interface toolkit gives it its event-system and input-module components); at
// stop, destroys it.

#include <functional>
#include <memory>

#include "engine/scene/Handle.h"
#include "framework/core/json/PropertyTree.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/IInputService.h"

namespace Halvorn::Input {

class InputService final : public CoreService, public IInputService {
 public:
  static constexpr const char* EventSystemObjectName = "Event System";

  // Reads the configuration from Core, or from `config` when given.
  InputService();
  explicit InputService(std::function<std::shared_ptr<PropertyTree>()> config);

  Engine::GameObject* EventSystem() const override { return eventSystem_.Get(); }

 protected:
  void OnInitialize() override;
  void OnDeinitialize() override;

 private:
  std::function<std::shared_ptr<PropertyTree>()> config_;
  Engine::Handle<Engine::GameObject> eventSystem_;
};

}  // namespace Halvorn::Input
