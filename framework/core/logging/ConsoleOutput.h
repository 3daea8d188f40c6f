#pragma once
// Writes each Info, Warning or Error message as one line on the process's standard output; other
// severity values write nothing; the context is ignored.

#include "framework/core/logging/LoggerOutput.h"

namespace Halvorn::FilteredLogger::Output {

class ConsoleOutput : public ILoggerOutput {
 public:
  static constexpr std::string_view FullName = "Halvorn.FilteredLogger.Output.ConsoleOutput";

  void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) override;
  void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
};

}  // namespace Halvorn::FilteredLogger::Output
