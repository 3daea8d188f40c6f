/*
 * Forwards each message to EngineConsole, which does the filtering by severity and picks the
 * stream.
 */
#include "framework/core/logging/HostixOutput.h"

#include "framework/core/logging/EngineConsole.h"

namespace Halvorn::FilteredLogger::Output {

void HostixOutput::Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) {
  // A default context names no object, so the shorter form serves; the console ignores contexts,
  // so both branches print the same line.
  if (context == LogContext{}) {
    Log(message, priority, severity);
    return;
  }
  EngineConsole::Write(severity, message, context);
}

void HostixOutput::Log(std::string_view message, std::uint32_t, Severity severity) {
  EngineConsole::Write(severity, message);
}

}  // namespace Halvorn::FilteredLogger::Output
