#pragma once
// Where the file and text utilities send their messages.

#include <string_view>

#include "engine/core/Diagnostics.h"

namespace Halvorn::Utility::detail {

inline void LogWarning(std::string_view message) { Engine::Diagnostics::Warning(message); }
inline void LogError(std::string_view message) { Engine::Diagnostics::Error(message); }

}  // namespace Halvorn::Utility::detail
