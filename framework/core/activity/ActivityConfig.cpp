#include "framework/core/activity/ActivityConfig.h"

#include "framework/core/json/Json.h"

namespace Halvorn {

std::shared_ptr<ActivityConfig> ActivityConfig::Read(const PropertyTree* config) {
  const PropertyTreePtr section = config ? config->GetPropertyTree(ConfigKey) : nullptr;
  std::shared_ptr<ActivityConfig> node =
      section ? Serialization::Json::Json::DeserializeFromPropertyTree<ActivityConfig>(section) : nullptr;
  return node ? node : std::make_shared<ActivityConfig>();
}

void ActivityConfig::RegisterTypes() {
  Engine::Types::Register<ActivityConfig>("Halvorn.ActivityConfig")
      .Field("activityStateKey", &ActivityConfig::activityStateKey);
}

}  // namespace Halvorn
