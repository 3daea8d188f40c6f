// A log call that nothing writes: ours turned away by its category rule, the reference turned
// away by its level. Both take a format and two arguments that would be formatted if written.

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "framework/core/logging/HostixOutput.h"
#include "framework/core/logging/LoggerOutputConfig.h"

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

}  // namespace BenchmarkLogging
