// A log call that nothing writes: ours turned away by its category rule, the reference turned
// away by its level. Both take a format and two arguments that would be formatted if written.
// And a log call that is written: formatted and handed to an output that discards it, against
// the reference writing to its null sink.

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/HostixOutput.h"
#include "framework/core/logging/Log.h"
#include "framework/core/logging/LoggerOutputConfig.h"
#include "framework/core/logging/LoggingTypes.h"

namespace {

using Halvorn::FilteredLogger::Severity;

// Writes to the console, with one rule that silences everything but errors in these benchmarks.
class SilencingConfig : public Halvorn::FilteredLogger::ILoggerOutputConfig {
 public:
  const std::vector<Halvorn::FilteredLogger::Config::CategoryConfig>* Categories() const override { return &rules_; }
  Severity TypeFilter() const override { return Halvorn::FilteredLogger::DefaultTypeFilter; }
  const Engine::TypeInfo* OutputProviderType() const override {
    return &Engine::Types::Of<Halvorn::FilteredLogger::Output::HostixOutput>();
  }
  bool DisableBuiltInOutput() const override { return true; }

 private:
  std::vector<Halvorn::FilteredLogger::Config::CategoryConfig> rules_{{"BenchmarkLogging", Severity::Error, 0, false}};
};

// Takes every message and keeps nothing, as the reference's null sink does.
class DiscardingOutput : public Halvorn::FilteredLogger::Output::ILoggerOutput {
 public:
  static constexpr std::string_view FullName = "BenchmarkLogging.DiscardingOutput";
  void Log(std::string_view message, std::uint32_t, Severity, Halvorn::LogContext) override {
    benchmark::DoNotOptimize(message.data());
  }
  void Log(std::string_view message, std::uint32_t, Severity) override { benchmark::DoNotOptimize(message.data()); }
};

// Admits every severity and writes to the discarding output only.
class DiscardingConfig : public Halvorn::FilteredLogger::ILoggerOutputConfig {
 public:
  const std::vector<Halvorn::FilteredLogger::Config::CategoryConfig>* Categories() const override { return nullptr; }
  Severity TypeFilter() const override { return Severity::All; }
  const Engine::TypeInfo* OutputProviderType() const override { return &Engine::Types::Of<DiscardingOutput>(); }
  bool DisableBuiltInOutput() const override { return true; }
};

}  // namespace

namespace BenchmarkLogging {

void BM_LogFiltered_ours(benchmark::State& state) {
  Halvorn::Log::Create();
  Halvorn::Log::AddConfig(std::make_shared<SilencingConfig>());
  int value = 0;
  for (auto _ : state) {
    Halvorn::Log::InfoFormat("value {0} of {1}", value, 42);
    benchmark::DoNotOptimize(++value);
  }
}
BENCHMARK(BM_LogFiltered_ours);

void BM_LogFiltered_spdlog(benchmark::State& state) {
  auto logger = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  logger->set_level(spdlog::level::err);
  int value = 0;
  for (auto _ : state) {
    logger->info("value {} of {}", value, 42);
    benchmark::DoNotOptimize(++value);
  }
}
BENCHMARK(BM_LogFiltered_spdlog);

void BM_LogWritten_ours(benchmark::State& state) {
  Halvorn::FilteredLogger::RegisterLoggingTypes();
  Engine::Types::Register<DiscardingOutput>(std::string(DiscardingOutput::FullName))
      .Implements<Halvorn::FilteredLogger::Output::ILoggerOutput>();
  Halvorn::Log::Reset();
  Halvorn::Log::Create();
  Halvorn::Log::AddConfig(std::make_shared<DiscardingConfig>());
  int value = 0;
  for (auto _ : state) {
    Halvorn::Log::InfoFormat("value {0} of {1}", value, 42);
    benchmark::DoNotOptimize(++value);
  }
  Halvorn::Log::Reset();
}
BENCHMARK(BM_LogWritten_ours);

void BM_LogWritten_spdlog(benchmark::State& state) {
  auto logger = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  logger->set_level(spdlog::level::info);
  int value = 0;
  for (auto _ : state) {
    logger->info("value {} of {}", value, 42);
    benchmark::DoNotOptimize(++value);
  }
}
BENCHMARK(BM_LogWritten_spdlog);

}  // namespace BenchmarkLogging
