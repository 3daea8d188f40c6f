#pragma once
// Interim route for the thread and web utilities' log lines until the framework log facade is
// available; every such line goes through these three functions so the switch is one edit.

#include <string_view>

#include "engine/core/Diagnostics.h"

namespace Halvorn::detail {

inline void LogInfo(std::string_view message) { Engine::Diagnostics::Info(message); }
inline void LogWarning(std::string_view message) { Engine::Diagnostics::Warning(message); }
inline void LogError(std::string_view message) { Engine::Diagnostics::Error(message); }

}  // namespace Halvorn::detail
