/*
 * Enters the scene host service and the base of the parameter components in the engine's type
 * registry. The service's entry also carries a former name and its start-up order: it requires no
 * service by name but initializes after the logger configurator.
 */
#include "framework/core/hostix/HostixTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/hostix/EventParameterComponent.h"
#include "framework/core/hostix/SceneBehaviourHostService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/ServiceAttributes.h"

namespace Halvorn::Hostix {

void RegisterHostixTypes() {
  Engine::TypeModule module("Halvorn.Core");
  Engine::Types::Register<SceneBehaviourHostService>("Halvorn.Hostix.SceneBehaviourHostService")
      .Base<CoreService>()
      .Implements<ISceneBehaviourHostService>()
      .FormerName("Halvorn.Hostix.SceneBehaviourHost")
      .Attribute(RequiredServicesAttribute())
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService>());
  // The class declares no pure virtual function itself; this entry marks it as abstract.
  Engine::Types::Register<EventParameterComponent>("Halvorn.EventParameterComponent")
      .Base<Engine::Component>()
      .Abstract();
}

}  // namespace Halvorn::Hostix
