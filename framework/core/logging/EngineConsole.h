#pragma once
// The engine's log console as this system has it: info lines on standard output, warnings and
// errors on standard error. One call writes one whole line, also when threads write at once.
// Code that runs before the logger exists writes here directly.

#include <string_view>

#include "framework/core/logging/LogContext.h"
#include "framework/core/logging/Severity.h"

namespace Halvorn {

class EngineConsole {
 public:
  // Writes `message` at the console level of `severity`; `None` or a combination writes nothing.
  static void Write(FilteredLogger::Severity severity, std::string_view message);
  // The context has no visible form on a text console; the message is written the same way.
  static void Write(FilteredLogger::Severity severity, std::string_view message, LogContext context);
  // One whole line on standard output, whatever the severity.
  static void WriteOutputLine(std::string_view message);
  static void Info(std::string_view message) { Write(FilteredLogger::Severity::Info, message); }
  static void Warning(std::string_view message) { Write(FilteredLogger::Severity::Warning, message); }
  static void Error(std::string_view message) { Write(FilteredLogger::Severity::Error, message); }
};

}  // namespace Halvorn
