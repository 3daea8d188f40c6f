#pragma once
// The built-in output: writes each message unchanged to the engine's log console at the level of
// its severity (info, warning, error); any other severity value writes nothing.

#include "framework/core/logging/LoggerOutput.h"

namespace Halvorn::FilteredLogger::Output {

class HostixOutput : public ILoggerOutput {
 public:
  static constexpr std::string_view FullName = "Halvorn.FilteredLogger.Output.HostixOutput";

  void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) override;
  void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
};

}  // namespace Halvorn::FilteredLogger::Output
