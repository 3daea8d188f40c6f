/*
 * Sends messages of a single severity to standard output; the form with a context drops it and
 * calls the shorter form.
 */
#include "framework/core/logging/ConsoleOutput.h"

#include "framework/core/logging/EngineConsole.h"

namespace Halvorn::FilteredLogger::Output {

void ConsoleOutput::Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext) {
  Log(message, priority, severity);
}

void ConsoleOutput::Log(std::string_view message, std::uint32_t, Severity severity) {
  // A combination such as Info | Error equals none of the three, so it writes nothing.
  if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
  EngineConsole::WriteOutputLine(message);
}

}  // namespace Halvorn::FilteredLogger::Output
