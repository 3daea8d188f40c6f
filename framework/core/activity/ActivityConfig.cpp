/*
 * Describes the activity configuration section to the type registry: its name, its base and its
 * one field.
 */
#include "framework/core/activity/ActivityConfig.h"

#include "engine/core/TypeRegistry.h"

namespace Halvorn {

void ActivityConfig::RegisterTypes() {
  Engine::Types::Register<ActivityConfig>("Halvorn.ActivityConfig")
      .Base<Config::ConfigNode>()
      .Field("activityStateKey", &ActivityConfig::activityStateKey);
}

}  // namespace Halvorn
