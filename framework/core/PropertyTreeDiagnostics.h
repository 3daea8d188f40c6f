#pragma once
// The one place where the property tree, smart properties, the semaphore and the JSON reader report
// programming errors and warnings. Programming errors throw (the diagnostics switch's default;
// callers are written to go on when a switched-off report returns);
// warnings and errors go to the engine's diagnostics until the framework logger takes them over.

#include <string_view>
#include <utility>

#include "engine/core/Diagnostics.h"

namespace Halvorn::detail {

template <typename Error>
void ThrowProgrammingError(Error error) {
  throw std::move(error);
}

inline void LogWarning(std::string_view message) { Engine::Diagnostics::Warning(message); }
inline void LogError(std::string_view message) { Engine::Diagnostics::Error(message); }

}  // namespace Halvorn::detail
