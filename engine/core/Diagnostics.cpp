/*
 * Delivers log messages through one process-wide signal. Report and ReportCurrentException build a
 * LogMessage and hand it to Raise, which passes it to the signal's listeners, among them CallSink,
 * connected when the signal is first used. CallSink forwards to the sink set by SetSink, or to
 * standard error when there is none. A message raised from inside a listener skips the signal and
 * goes straight to standard error.
 */
#include "engine/core/Diagnostics.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/StackTrace.h"

namespace Engine {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const Diagnostics::Sink>& SinkSlot() {
  static std::shared_ptr<const Diagnostics::Sink> sink;
  return sink;
}

// How deep the running thread is inside the listeners of a message.
thread_local int listenerDepth = 0;

const char* KindPrefix(LogMessageKind kind) {
  switch (kind) {
    case LogMessageKind::Info:
      return "";
    case LogMessageKind::Warning:
      return "warning: ";
    case LogMessageKind::Error:
      return "error: ";
    case LogMessageKind::Exception:
      return "exception: ";
  }
  return "";
}

void WriteStandardError(LogMessageKind kind, std::string_view message) {
  // Built first and written in one call, so that lines from different threads do not mix.
  std::string line = std::string(KindPrefix(kind)) + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

Severity SinkSeverity(LogMessageKind kind) {
  switch (kind) {
    case LogMessageKind::Info:
      return Severity::Info;
    case LogMessageKind::Warning:
      return Severity::Warning;
    case LogMessageKind::Error:
    case LogMessageKind::Exception:
      return Severity::Error;
  }
  return Severity::Error;
}

void CallSink(const LogMessage& message) {
  // Copied under the lock and called outside it: the sink may call SetSink without deadlock, and
  // one replaced meanwhile lives until its call returns. Calls from several threads can overlap.
  std::shared_ptr<const Diagnostics::Sink> sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = SinkSlot();
  }
  if (!sink) {
    WriteStandardError(message.kind, message.text);
    return;
  }
  try {
    (*sink)(SinkSeverity(message.kind), message.text);
  } catch (...) {
    WriteStandardError(message.kind, message.text);
  }
}

// Never destroyed: threads may still report while the process exits.
Signal<const LogMessage&>& Messages() {
  static auto* messages = [] {
    auto* event = new Signal<const LogMessage&>();
    event->Connect(CallSink);
    return event;
  }();
  return *messages;
}

void Raise(const LogMessage& message) {
  // Breaks the loop of a listener that itself reports, which would otherwise be called again
  // without end. The count is per thread, so messages from other threads still reach the
  // listeners.
  if (listenerDepth > 0) {
    WriteStandardError(message.kind, message.text);
    return;
  }
  ++listenerDepth;
  Messages().Raise(message);
  --listenerDepth;
}

}  // namespace

void Diagnostics::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  SinkSlot() = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

Connection Diagnostics::AddListener(Listener listener) { return Messages().Connect(std::move(listener)); }

void Diagnostics::Report(Severity severity, std::string_view message) {
  const LogMessageKind kind = severity == Severity::Error     ? LogMessageKind::Error
                              : severity == Severity::Warning ? LogMessageKind::Warning
                                                              : LogMessageKind::Info;
  Raise({kind, message, {}});
}

// Call only from a catch block: CurrentExceptionText rethrows to learn the type, and a bare throw
// with no exception being handled ends the program.
void Diagnostics::ReportCurrentException(std::string_view where) {
  const std::string text = "Exception in " + std::string(where) + ": " + CurrentExceptionText();
  // Leaves out this function; the innermost frame is the catch site.
  const std::string trace = CurrentStackTrace(1);
  Raise({LogMessageKind::Exception, text, trace});
}

std::string Diagnostics::CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace Engine
