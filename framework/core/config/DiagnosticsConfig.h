#pragma once
// The diagnostics section ("diagnostics") as a config node: whether the framework's programming
// errors are thrown (Exceptions follows the section's "throwExceptions" value from each start on).

#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Halvorn::Config {

class DiagnosticsConfig : public ConfigNode {
 public:
  static constexpr const char* ConfigKey = "diagnostics";
  static constexpr const char* DefaultAssetName = "Diagnostics Config Node";

  std::string Key() const override { return ConfigKey; }

  bool throwExceptions = true;
};

}  // namespace Halvorn::Config
