#include "framework/core/services/ServicesFacadeConfig.h"

#include "framework/core/config/Config.h"
#include "framework/core/json/Json.h"

namespace Halvorn::Initialization {

std::shared_ptr<ServicesFacadeConfig> ServicesFacadeConfig::Read(const std::shared_ptr<PropertyTree>& config) {
  std::shared_ptr<ServicesFacadeConfig> node;
  if (auto typed = std::dynamic_pointer_cast<Config::Config>(config)) {
    node = typed->GetDeserializedPropertyTree<ServicesFacadeConfig>(ConfigKey);
  } else if (const PropertyTreePtr section = config ? config->GetPropertyTree(ConfigKey) : nullptr) {
    node = Serialization::Json::Json::DeserializeFromPropertyTree<ServicesFacadeConfig>(section);
  }
  return node ? node : std::make_shared<ServicesFacadeConfig>();
}

void ServicesFacadeConfig::RegisterTypes() {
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
