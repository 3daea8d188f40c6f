/*
 * Describes DataService to the type registry with its base, its interface and an earlier name,
 * marking the scene behaviour host as required and the logger configurator as a service to
 * initialize after.
 */
#include "engine/core/TypeRegistry.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/ISceneBehaviourHostService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/data/service/DataService.h"

namespace Halvorn::Data {

void DataService::RegisterTypes() {
  Engine::Types::Register<DataService>("Halvorn.Data.DataService")
      .Base<AsyncCoreService>()
      .Implements<IDataService>()
      .FormerName("Halvorn.Data.Data")
      .Attribute(RequiredServicesAttribute::Of<Hostix::ISceneBehaviourHostService>())
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService>());
}

}  // namespace Halvorn::Data
