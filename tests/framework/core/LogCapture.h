#pragma once
// Records every framework log line for a test, from any thread, and restores the default output
// when it dies.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"

namespace Halvorn::Testing {

struct LogLine {
  Engine::Severity severity;
  std::string message;
};

class LogCapture {
 public:
  LogCapture() {
    Engine::Diagnostics::SetSink([this](Engine::Severity severity, std::string_view message) {
      std::lock_guard lock(mutex_);
      lines_.push_back({severity, std::string(message)});
      changed_.notify_all();
    });
  }
  ~LogCapture() { Engine::Diagnostics::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (auto& line : Lines()) out.push_back(line.message);
    return out;
  }
  int Count(Engine::Severity severity) const {
    int n = 0;
    for (auto& line : Lines()) n += line.severity == severity ? 1 : 0;
    return n;
  }
  // Waits until a line equal to `message` has been logged; the bound only keeps a broken build
  // from hanging.
  bool WaitFor(const std::string& message) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      for (auto& line : lines_)
        if (line.message == message) return true;
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<LogLine> lines_;
};

}  // namespace Halvorn::Testing
