#pragma once
// The services-facade section of the configuration ("servicesFacade"): the automatic start, the
// remote-configuration handler, the start-up scene, the typed view of the service type keys and
// the implementations whose failed start never fails the framework.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/config/ConfigNode.h"
#include "framework/core/json/PropertyTree.h"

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

  // The section under ConfigKey of `config` (the configuration's live node when it is a Config),
  // mapped by its field names; defaults for what it lacks (all of them without it).
  static std::shared_ptr<ServicesFacadeConfig> Read(const std::shared_ptr<PropertyTree>& config);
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
