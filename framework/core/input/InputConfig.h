#pragma once
// The input service's configuration section ("inputConfig").

#include <memory>

#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Input {

struct InputConfig {
  static constexpr const char* ConfigKey = "inputConfig";
  static constexpr const char* DefaultAssetName = "Input Config Node";

  // The section under ConfigKey of `config`; defaults for what it lacks (all of them without it).
  static std::shared_ptr<InputConfig> Read(const PropertyTree* config);
  static void RegisterTypes();

  bool createEventSystem = true;
};

}  // namespace Halvorn::Input
