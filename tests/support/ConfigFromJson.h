#pragma once
// A configuration made straight from JSON text, without the packaged file or a stored patch,
// optionally with some of its sections replaced.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/json/Json.h"

namespace Halvorn::Testing {

inline std::shared_ptr<Config::Config> ConfigFromJson(std::string_view text) {
  const PropertyTreePtr parsed = Serialization::Json::Json::GetPropertyTreeFromJson(text);
  return std::make_shared<Config::Config>(*parsed);
}

// Sections by name, each the JSON of its tree; an empty text stands for no section.
using ConfigSections = std::vector<std::pair<std::string, std::string>>;

// The configuration of `text` with each of `sections` replacing (or removing) the section of its
// name, in order.
inline std::shared_ptr<Config::Config> ConfigFromJson(std::string_view text, const ConfigSections& sections) {
  auto config = ConfigFromJson(text);
  for (const auto& [name, json] : sections) {
    config->RemovePropertyTree(name);
    if (!json.empty()) config->AddPropertyTree(name, Serialization::Json::Json::GetPropertyTreeFromJson(json));
  }
  return config;
}

}  // namespace Halvorn::Testing
