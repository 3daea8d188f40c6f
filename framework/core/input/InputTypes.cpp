/*
 * Registers the input configuration and the input service, with the base, interface and start-up
 * attributes that the service is described by.
 */
#include "framework/core/input/InputTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/input/InputConfig.h"
#include "framework/core/input/InputService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/ServiceAttributes.h"

namespace Halvorn::Input {

void RegisterInputTypes() {
  // This local lives until the function returns, so it spans both registrations.
  Engine::TypeModule module("Halvorn.Core");
  InputConfig::RegisterTypes();
  Engine::Types::Register<InputService>("Halvorn.Input.InputService")
      .Base<CoreService>()
      .Implements<IInputService>()
      .Attribute(RequiredServicesAttribute())
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService>());
}

}  // namespace Halvorn::Input
