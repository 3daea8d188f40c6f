/*
 * Writes log lines to the process's standard streams: Write picks the stream by severity, and
 * WriteLine adds the newline and does the locked write.
 */
#include "framework/core/logging/EngineConsole.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Halvorn {
namespace {

// A function-local static is built on first use, so code that logs during static initialisation
// finds a working mutex.
std::mutex& ConsoleMutex() {
  static std::mutex m;
  return m;
}

void WriteLine(std::FILE* stream, std::string_view message) {
  std::string line;
  line.reserve(message.size() + 1);
  line.append(message);
  line += '\n';
  // One write per line under one lock keeps lines whole and keeps the two streams in order.
  std::lock_guard lock(ConsoleMutex());
  std::fwrite(line.data(), 1, line.size(), stream);
  // Flushed while the lock is held, so this line has left the buffer before another thread writes
  // to either stream.
  std::fflush(stream);
}

}  // namespace

void EngineConsole::Write(FilteredLogger::Severity severity, std::string_view message) {
  using FilteredLogger::Severity;
  switch (severity) {
    case Severity::Info:
      WriteLine(stdout, message);
      break;
    case Severity::Warning:
    case Severity::Error:
      WriteLine(stderr, message);
      break;
    default:
      break;
  }
}

void EngineConsole::WriteOutputLine(std::string_view message) { WriteLine(stdout, message); }

void EngineConsole::Write(FilteredLogger::Severity severity, std::string_view message, LogContext) {
  Write(severity, message);
}

}  // namespace Halvorn
