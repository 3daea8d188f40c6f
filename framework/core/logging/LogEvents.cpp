/*
 * Each function hands its text unchanged to the `Log` function of the same severity; no state is
 * kept between calls.
 */
#include "framework/core/logging/LogEvents.h"

#include "framework/core/logging/Log.h"

namespace Halvorn::FilteredLogger {

void LogEvents::Info(std::string_view message) { Halvorn::Log::Info(message); }
void LogEvents::Warning(std::string_view message) { Halvorn::Log::Warning(message); }
void LogEvents::Error(std::string_view message) { Halvorn::Log::Error(message); }

}  // namespace Halvorn::FilteredLogger
