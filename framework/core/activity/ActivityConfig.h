#pragma once
// The activity service's configuration section ("activityConfig"), a config node read through the
// typed configuration; patches reach the node the service holds.

#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Halvorn {

class ActivityConfig : public Config::ConfigNode {
 public:
  static constexpr const char* ConfigKey = "activityConfig";
  static constexpr const char* DefaultAssetName = "Activity Config Node";

  // After the configuration's own types.
  static void RegisterTypes();

  std::string Key() const override { return ConfigKey; }

  std::string activityStateKey = "activity";  // identifier of the state machine's activity state
};

}  // namespace Halvorn
