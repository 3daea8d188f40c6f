#pragma once
// An output writes the messages that its configuration accepts. Outputs are called from any thread
// that logs, so they must be safe to call concurrently, and write one message as one whole line.

#include <cstdint>
#include <memory>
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

namespace Halvorn::FilteredLogger {

// Names an output class and makes instances of it; configurations that name the same class share
// one output object. `OutputType::Of<T>()` gives the one descriptor of T.
struct OutputType {
  std::string_view fullName;
  std::shared_ptr<Output::ILoggerOutput> (*create)();

  template <typename T>
  static const OutputType* Of() {
    static const OutputType type{T::FullName, [] { return std::shared_ptr<Output::ILoggerOutput>(std::make_shared<T>()); }};
    return &type;
  }
};

}  // namespace Halvorn::FilteredLogger
