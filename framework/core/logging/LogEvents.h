#pragma once
// Text-only log entry points for event bindings in content: each writes its message through `Log`
// with priority 0 and no context.

#include <string_view>

namespace Halvorn::FilteredLogger {

class LogEvents {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
};

}  // namespace Halvorn::FilteredLogger
