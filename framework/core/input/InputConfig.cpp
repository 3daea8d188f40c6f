#include "framework/core/input/InputConfig.h"

#include "framework/core/json/Json.h"

namespace Halvorn::Input {

std::shared_ptr<InputConfig> InputConfig::Read(const PropertyTree* config) {
  const PropertyTreePtr section = config ? config->GetPropertyTree(ConfigKey) : nullptr;
  std::shared_ptr<InputConfig> node =
      section ? Serialization::Json::Json::DeserializeFromPropertyTree<InputConfig>(section) : nullptr;
  return node ? node : std::make_shared<InputConfig>();
}

void InputConfig::RegisterTypes() {
  Engine::Types::Register<InputConfig>("Halvorn.Input.InputConfig")
      .Field("createEventSystem", &InputConfig::createEventSystem);
}

}  // namespace Halvorn::Input
