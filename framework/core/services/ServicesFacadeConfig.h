#pragma once
// The services-facade section of the configuration ("servicesFacade"): the automatic start, the
// remote-configuration handler, the start-up scene, the typed view of the service type keys and
// the implementations whose failed start never fails the framework.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"

namespace Halvorn::Initialization {

struct ServicesConfig {
  std::string assetsServiceType;
  std::string advertsServiceType;
  std::string audioServiceType;
  std::string dataServiceType;
  std::string localizationServiceType;
  std::string loggerConfiguratorServiceType;
  std::string pluginsServiceType;
  std::string stateServiceType;
  std::string dateTimeServiceType;
};

class ServicesFacadeConfig : public Config::ConfigNode {
 public:
  static constexpr const char* ConfigKey = "servicesFacade";
  static constexpr const char* DefaultAssetName = "Services Facade Config Node";
  static constexpr const char* CoreServicesConfigPath = "servicesFacade/servicesConfig";

  // The configuration's live node for the section under ConfigKey; defaults for what it lacks
  // (all of them without a configuration or section).
  static std::shared_ptr<ServicesFacadeConfig> Read(const std::shared_ptr<Config::Config>& config);
  // After the configuration's own types.
  static void RegisterTypes();

  std::string Key() const override { return ConfigKey; }

  bool initializeCoreAutomatically = true;
  std::string remoteConfigHandlerTypeName = "Halvorn.Initialization.PluginsRemoteConfigHandler";
  bool waitForRemoteConfig = false;
  std::string coreInitScenePath;
  ServicesConfig servicesConfig;
  std::vector<std::string> ignoredInitializationFailureTypes;
};

}  // namespace Halvorn::Initialization
