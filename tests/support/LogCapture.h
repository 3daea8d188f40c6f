#pragma once
// Gives a test a fresh framework logger whose only output records every line, from any thread;
// the logger is reset again when the capture dies.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/logging/Log.h"
#include "tests/support/LoggerFakes.h"

namespace Halvorn::Testing {

class LogCapture {
 public:
  LogCapture() {
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
    Log::Create();
    config_ = std::make_shared<TestOutputConfig>();
    config_->DisablingBuiltIn();
    Log::AddConfig(config_);
    output_ = OutputOf(*Log::Logger(), *config_);
  }
  ~LogCapture() {
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines recorded since the last Clear.
  std::vector<RecordedLine> Lines() const {
    auto lines = output_->Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(cleared_, lines.size())));
    return lines;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& line : Lines()) out.push_back(line.message);
    return out;
  }
  std::vector<std::string> Messages(Severity severity) const {
    std::vector<std::string> out;
    for (const auto& line : Lines())
      if (line.severity == severity) out.push_back(line.message);
    return out;
  }
  int Count(Severity severity) const {
    int n = 0;
    for (const auto& line : Lines()) n += line.severity == severity ? 1 : 0;
    return n;
  }
  bool Empty() const { return Lines().empty(); }
  void Clear() { cleared_ = output_->Lines().size(); }
  // Waits until a line equal to `message` has been logged; the bound only keeps a broken build
  // from hanging.
  bool WaitFor(const std::string& message) const {
    for (int i = 0; i < 10000; ++i) {
      for (const auto& m : Messages())
        if (m == message) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  std::shared_ptr<TestOutputConfig> config_;
  std::shared_ptr<RecordingOutput> output_;
  std::size_t cleared_ = 0;
};

}  // namespace Halvorn::Testing
