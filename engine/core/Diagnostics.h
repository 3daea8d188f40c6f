#pragma once
// Where the engine reports what it cannot return: exceptions caught at callback, event and thread
// boundaries, and engine errors. Writes to standard error until a sink is installed (the framework
// installs its logger).

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class Severity { Info = 1, Warning = 2, Error = 4 };

class Diagnostics {
 public:
  using Sink = std::function<void(Severity, std::string_view message)>;

  // Replaces the sink; an empty sink restores the standard-error default.
  static void SetSink(Sink sink);
  static void Report(Severity severity, std::string_view message);
  static void Error(std::string_view message) { Report(Severity::Error, message); }
  static void Warning(std::string_view message) { Report(Severity::Warning, message); }
  static void Info(std::string_view message) { Report(Severity::Info, message); }
  // Call inside a catch block: reports the exception being handled, naming where it was caught.
  static void ReportCurrentException(std::string_view where);
  // Call inside a catch block: the message of the exception being handled.
  static std::string CurrentExceptionText();
};

}  // namespace Engine
