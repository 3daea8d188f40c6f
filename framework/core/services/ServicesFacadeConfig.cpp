#include "framework/core/services/ServicesFacadeConfig.h"

#include "engine/core/TypeText.h"
#include "framework/core/Log.h"

namespace Halvorn::Initialization {
namespace {

void ReadText(const PropertyTree& tree, std::string_view key, std::string& field) {
  if (auto property = tree.GetProperty(key)) field = property->Value();
}

void ReadBool(const PropertyTree& tree, std::string_view key, bool& field) {
  auto property = tree.GetProperty(key);
  if (property && !Engine::TypeText::Parse(property->Value(), field))
    Log::ErrorFormat("'{0}/{1}' holds '{2}', which is not a boolean; it keeps its default.",
                     ServicesFacadeConfig::ConfigKey, key, property->Value());
}

}  // namespace

std::shared_ptr<ServicesFacadeConfig> ServicesFacadeConfig::Read(const PropertyTree* config) {
  auto node = std::make_shared<ServicesFacadeConfig>();
  const PropertyTreePtr section = config ? config->GetPropertyTree(ConfigKey) : nullptr;
  if (!section) return node;
  ReadBool(*section, "initializeCoreAutomatically", node->initializeCoreAutomatically);
  ReadText(*section, "remoteConfigHandlerTypeName", node->remoteConfigHandlerTypeName);
  ReadBool(*section, "waitForRemoteConfig", node->waitForRemoteConfig);
  ReadText(*section, "coreInitScenePath", node->coreInitScenePath);
  if (const PropertyTreePtr services = section->GetPropertyTree("servicesConfig")) {
    ServicesConfig& s = node->servicesConfig;
    for (auto [key, field] : {std::pair{"assetsServiceType", &s.assetsServiceType},
                              {"advertsServiceType", &s.advertsServiceType},
                              {"audioServiceType", &s.audioServiceType},
                              {"dataServiceType", &s.dataServiceType},
                              {"localizationServiceType", &s.localizationServiceType},
                              {"loggerConfiguratorServiceType", &s.loggerConfiguratorServiceType},
                              {"pluginsServiceType", &s.pluginsServiceType},
                              {"stateServiceType", &s.stateServiceType},
                              {"dateTimeServiceType", &s.dateTimeServiceType}})
      ReadText(*services, key, *field);
  }
  if (const PropertyTreePtr ignored = section->GetPropertyTree("ignoredInitializationFailureTypes"))
    for (const auto& entry : ignored->Properties()) node->ignoredInitializationFailureTypes.push_back(entry.value->Value());
  return node;
}

}  // namespace Halvorn::Initialization
