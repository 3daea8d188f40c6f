/*
 * Copies a variable out of the process environment, keeping an empty value distinct from an unset
 * one.
 */
#include "engine/device/Environment.h"

#include <cstdlib>

namespace Engine {

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace Engine
