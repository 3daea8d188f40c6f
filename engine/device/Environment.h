#pragma once
// Reading environment variables, through a lookup that tests can replace.

#include <functional>
#include <optional>
#include <string>

namespace Engine {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment; nullopt for a variable that is not set.
std::optional<std::string> EnvironmentVariable(const char* name);

}  // namespace Engine
