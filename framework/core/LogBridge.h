#pragma once
// Log lines sent through the engine diagnostics, which the framework log receives once it is
// created. Code that can use the framework log directly should call Halvorn::Log instead.

#include <string_view>

#include "engine/core/Diagnostics.h"

namespace Halvorn::detail {

inline void LogInfo(std::string_view message) { Engine::Diagnostics::Info(message); }
inline void LogWarning(std::string_view message) { Engine::Diagnostics::Warning(message); }
inline void LogError(std::string_view message) { Engine::Diagnostics::Error(message); }

}  // namespace Halvorn::detail
