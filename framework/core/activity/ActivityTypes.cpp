/*
 * Adds the activity configuration and the activity service to the type registry within the core
 * module.
 */
#include "framework/core/activity/ActivityTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/activity/ActivityService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/ServiceAttributes.h"

namespace Halvorn {

void RegisterActivityTypes() {
  Engine::TypeModule module("Halvorn.Core");
  ActivityConfig::RegisterTypes();
  // The service's Initialize connects to state machine events straight away, so the state service
  // is among those that must start first.
  Engine::Types::Register<ActivityService>("Halvorn.ActivityService")
      .Base<AsyncCoreService>()
      .Implements<IActivityService>()
      .Attribute(RequiredServicesAttribute())
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService, States::IStateService,
                                                      UI::IUIService>());
}

}  // namespace Halvorn
