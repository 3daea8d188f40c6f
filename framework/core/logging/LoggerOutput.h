#pragma once
// An output writes the messages that its configuration accepts. Outputs are called from any thread
// that logs, so they must be safe to call concurrently, and write one message as one whole line.

#include <cstdint>
#include <string_view>

#include "framework/core/logging/LogContext.h"
#include "framework/core/logging/Severity.h"

namespace Halvorn::FilteredLogger::Output {

class ILoggerOutput {
 public:
  virtual ~ILoggerOutput() = default;
  virtual void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) = 0;
  virtual void Log(std::string_view message, std::uint32_t priority, Severity severity) = 0;
};

}  // namespace Halvorn::FilteredLogger::Output
