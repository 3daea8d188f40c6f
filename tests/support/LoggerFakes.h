#pragma once
// Small fakes for logger tests: an output that records what it is given, a configuration whose
// every answer the test sets, and a recording of the engine console.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "framework/core/logging/LoggerOutputConfig.h"
#include "framework/core/logging/LoggerOutputInitializer.h"
#include "framework/core/logging/LoggingTypes.h"

namespace Halvorn::Testing {

using FilteredLogger::Severity;
using FilteredLogger::Config::CategoryConfig;

struct RecordedLine {
  std::string message;
  std::uint32_t priority;
  Severity severity;
  bool withContext;
  const void* context;
};

class RecordingOutput : public FilteredLogger::Output::ILoggerOutput {
 public:
  void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({std::string(message), priority, severity, true, context.object});
  }
  void Log(std::string_view message, std::uint32_t priority, Severity severity) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({std::string(message), priority, severity, false, nullptr});
  }
  std::vector<RecordedLine> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& line : Lines()) out.push_back(line.message);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedLine> lines_;
};

// Two recording classes, so two configurations can have outputs of their own.
struct RecordingOutputA : RecordingOutput {
  static constexpr std::string_view FullName = "Halvorn.Testing.RecordingOutputA";
};
struct RecordingOutputB : RecordingOutput {
  static constexpr std::string_view FullName = "Halvorn.Testing.RecordingOutputB";
};

// The output class T, registered so configurations can name it.
template <typename T>
const Engine::TypeInfo* RegisteredOutput() {
  FilteredLogger::RegisterLoggingTypes();
  Engine::Types::Register<T>(std::string(T::FullName)).template Implements<FilteredLogger::Output::ILoggerOutput>();
  return &Engine::Types::Of<T>();
}

class TestOutputConfig : public FilteredLogger::ILoggerOutputConfig {
 public:
  explicit TestOutputConfig(const Engine::TypeInfo* type = RegisteredOutput<RecordingOutputA>()) : type_(type) {}

  const std::vector<CategoryConfig>* Categories() const override { return hasRules_ ? &rules_ : nullptr; }
  Severity TypeFilter() const override { return typeFilter_; }
  const Engine::TypeInfo* OutputProviderType() const override { return type_; }
  bool DisableBuiltInOutput() const override { return disableBuiltIn_; }

  TestOutputConfig& Rule(std::string category, Severity filter = FilteredLogger::DefaultTypeFilter,
                         std::uint32_t minimumPriority = 0) {
    hasRules_ = true;
    rules_.push_back({std::move(category), filter, minimumPriority, false});
    return *this;
  }
  TestOutputConfig& Mask(Severity mask) {
    typeFilter_ = mask;
    return *this;
  }
  TestOutputConfig& DisablingBuiltIn() {
    disableBuiltIn_ = true;
    return *this;
  }

 private:
  const Engine::TypeInfo* type_;
  std::vector<CategoryConfig> rules_;
  bool hasRules_ = false;
  Severity typeFilter_ = FilteredLogger::DefaultTypeFilter;
  bool disableBuiltIn_ = false;
};

inline std::vector<std::shared_ptr<FilteredLogger::ILoggerOutputConfigLoader>> NoLoaders() { return {}; }

// The output object registered for `config`, as its recording class.
inline std::shared_ptr<RecordingOutput> OutputOf(const FilteredLogger::Logger& logger,
                                                 const FilteredLogger::ILoggerOutputConfig& config) {
  for (const auto& registered : logger.OutputConfigurations()) {
    if (registered->config.get() == &config) return std::dynamic_pointer_cast<RecordingOutput>(registered->output);
  }
  return nullptr;
}

// What the engine console (standard output and standard error) received during its lifetime.
class ConsoleRecording {
 public:
  ConsoleRecording() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  ~ConsoleRecording() { Stop(); }
  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
  }
  const std::string& Out() {
    Stop();
    return out_;
  }
  const std::string& Err() {
    Stop();
    return err_;
  }

 private:
  bool stopped_ = false;
  std::string out_;
  std::string err_;
};

// Each test gets a facade with a fresh logger and no loaders, and leaves none behind.
class FreshLog : public testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
  }
  void TearDown() override {
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
  }
};

}  // namespace Halvorn::Testing
