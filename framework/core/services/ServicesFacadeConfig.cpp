/*
 * Reads the facade section from the configuration and registers its two types, so that the names
 * given to Field map onto the struct members.
 */
#include "framework/core/services/ServicesFacadeConfig.h"

#include "framework/core/config/Config.h"

namespace Halvorn::Initialization {

std::shared_ptr<ServicesFacadeConfig> ServicesFacadeConfig::Read(const std::shared_ptr<Config::Config>& config) {
  return Config::NodeOrDefaults<ServicesFacadeConfig>(config, ConfigKey);
}

void ServicesFacadeConfig::RegisterTypes() {
  // Registered first because the facade type below has a field of this type. The field names
  // repeat the last part of the paths built in RegisterKeyed, such as "dataServiceType".
  // TypeConfigurableCoreServiceInitializer reads those paths directly and not these members, so
  // both spellings have to stay alike.
  Engine::Types::Register<ServicesConfig>("Halvorn.Initialization.ServicesConfig")
      .Field("assetsServiceType", &ServicesConfig::assetsServiceType)
      .Field("advertsServiceType", &ServicesConfig::advertsServiceType)
      .Field("audioServiceType", &ServicesConfig::audioServiceType)
      .Field("dataServiceType", &ServicesConfig::dataServiceType)
      .Field("localizationServiceType", &ServicesConfig::localizationServiceType)
      .Field("loggerConfiguratorServiceType", &ServicesConfig::loggerConfiguratorServiceType)
      .Field("pluginsServiceType", &ServicesConfig::pluginsServiceType)
      .Field("stateServiceType", &ServicesConfig::stateServiceType)
      .Field("dateTimeServiceType", &ServicesConfig::dateTimeServiceType);
  // The field name "servicesConfig" is also the second part of CoreServicesConfigPath, so the two
  // have to change together.
  Engine::Types::Register<ServicesFacadeConfig>("Halvorn.Initialization.ServicesFacadeConfig")
      .Base<Config::ConfigNode>()
      .Field("initializeCoreAutomatically", &ServicesFacadeConfig::initializeCoreAutomatically)
      .Field("remoteConfigHandlerTypeName", &ServicesFacadeConfig::remoteConfigHandlerTypeName)
      .Field("waitForRemoteConfig", &ServicesFacadeConfig::waitForRemoteConfig)
      .Field("coreInitScenePath", &ServicesFacadeConfig::coreInitScenePath)
      .Field("servicesConfig", &ServicesFacadeConfig::servicesConfig)
      .Field("ignoredInitializationFailureTypes", &ServicesFacadeConfig::ignoredInitializationFailureTypes);
}

}  // namespace Halvorn::Initialization
