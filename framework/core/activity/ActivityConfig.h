#pragma once
// The activity service's configuration section ("activityConfig").

#include <memory>
#include <string>

#include "framework/core/json/PropertyTree.h"

namespace Halvorn {

struct ActivityConfig {
  static constexpr const char* ConfigKey = "activityConfig";
  static constexpr const char* DefaultAssetName = "Activity Config Node";

  // The section under ConfigKey of `config`; defaults for what it lacks (all of them without it).
  static std::shared_ptr<ActivityConfig> Read(const PropertyTree* config);
  static void RegisterTypes();

  std::string activityStateKey = "activity";  // identifier of the state machine's activity state
};

}  // namespace Halvorn
