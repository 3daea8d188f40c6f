#pragma once
// Records every framework log line, from any thread, while it lives: a fresh logger whose only
// output is a recorder. The logger is reset again afterwards.

#include <string>
#include <vector>

#include "tests/framework/core/logging/LoggerTestSupport.h"

namespace Halvorn::Testing {

class RecordedLog {
 public:
  RecordedLog() {
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
    Log::Create();
    auto config = std::make_shared<TestOutputConfig>();
    config->DisablingBuiltIn();
    Log::AddConfig(config);
    output_ = OutputOf(*Log::Logger(), *config);
  }
  ~RecordedLog() {
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
  }
  RecordedLog(const RecordedLog&) = delete;
  RecordedLog& operator=(const RecordedLog&) = delete;

  std::vector<std::string> Messages(Severity severity) const {
    std::vector<std::string> messages;
    for (const auto& line : output_->Lines()) {
      if (line.severity == severity) messages.push_back(line.message);
    }
    return messages;
  }
  int Count(Severity severity) const { return static_cast<int>(Messages(severity).size()); }
  bool Empty() const { return output_->Lines().empty(); }

 private:
  std::shared_ptr<RecordingOutput> output_;
};

}  // namespace Halvorn::Testing
