#pragma once
// A configuration made straight from JSON text, without the packaged file or a stored patch.

#include <memory>
#include <string_view>

#include "framework/core/config/Config.h"
#include "framework/core/json/Json.h"

namespace Halvorn::Testing {

inline std::shared_ptr<Config::Config> ConfigFromJson(std::string_view text) {
  const PropertyTreePtr parsed = Serialization::Json::Json::GetPropertyTreeFromJson(text);
  return std::make_shared<Config::Config>(*parsed);
}

}  // namespace Halvorn::Testing
