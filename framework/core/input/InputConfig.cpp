/*
 * Describes the input section to the type registry as a config node with one named field.
 */
#include "framework/core/input/InputConfig.h"

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Input {

void InputConfig::RegisterTypes() {
  Engine::Types::Register<InputConfig>("Halvorn.Input.InputConfig")
      .Base<Config::ConfigNode>()
      .Field("createEventSystem", &InputConfig::createEventSystem);
}

}  // namespace Halvorn::Input
