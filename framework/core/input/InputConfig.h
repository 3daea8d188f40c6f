#pragma once
// The input service's configuration section ("inputConfig"), a config node read through the
// typed configuration; patches reach the node the service holds.

#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Halvorn::Input {

class InputConfig : public Config::ConfigNode {
 public:
  static constexpr const char* ConfigKey = "inputConfig";
  static constexpr const char* DefaultAssetName = "Input Config Node";

  // After the configuration's own types.
  static void RegisterTypes();

  std::string Key() const override { return ConfigKey; }

  bool createEventSystem = true;
};

}  // namespace Halvorn::Input
