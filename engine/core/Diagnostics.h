#pragma once
// Where the engine reports what it cannot return: exceptions caught at callback, event and thread
// boundaries, and engine errors. Each report is raised as a message of the engine's log-message
// notification; its first listener is the sink, which writes to standard error until another sink
// is installed (the framework installs its logger).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/LogMessage.h"

namespace Engine {

class Connection;

enum class Severity { Info = 1, Warning = 2, Error = 4 };

class Diagnostics {
 public:
  using Sink = std::function<void(Severity, std::string_view message)>;
  using Listener = std::function<void(const LogMessage&)>;

  // Replaces the sink; an empty sink restores the standard-error default. Exceptions reach the
  // sink as errors, without their trace.
  static void SetSink(Sink sink);

  // Adds a listener of every report, called after the sink and the listeners added before it, on
  // the thread that reports. Listeners may be added and removed from any thread, also while
  // messages flow and from inside a listener: one removed before its turn is not called. A report
  // made on a thread that is already inside a listener (one that logs, or throws) is written to
  // standard error only, so listeners never recurse; the other listeners still get the message.
  static Connection AddListener(Listener listener);

  static void Report(Severity severity, std::string_view message);
  static void Error(std::string_view message) { Report(Severity::Error, message); }
  static void Warning(std::string_view message) { Report(Severity::Warning, message); }
  static void Info(std::string_view message) { Report(Severity::Info, message); }
  // Call inside a catch block: reports the exception being handled, naming where it was caught,
  // as a message of kind Exception with the stack of the catching thread.
  static void ReportCurrentException(std::string_view where);
  // Call inside a catch block: the message of the exception being handled.
  static std::string CurrentExceptionText();
};

}  // namespace Engine
