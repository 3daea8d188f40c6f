// The impression queue as the tracker keeps it in the preference store ("MP_IMP_LIST", a JSON
// array of records), against the same through nlohmann-json, both over the same SQLite store in a
// temporary folder:
// - Enqueue: one impression appended to a stored queue, making it 1,000 records (the most it
//   holds without dropping one), and the whole queue written back and saved. Ours goes through
//   AdImpressionTracker::TrackImpression; the queue is set back to its 999 records between runs.
// - Load: the stored 1,000-record queue read back into records. Ours goes through
//   AdImpressionTracker::Initialize.
// The program prints each pair's time ratios (ours / nlohmann) after the table.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/native/NativeClasses.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "framework/core/logging/Log.h"
#include "publisher/PublisherTypes.h"
#include "publisher/devid/DEVID.h"
#include "publisher/impressions/AdImpressionTracker.h"
#include "publisher/native/AttributionNative.h"

namespace {

using Tarnwick::HyperCasual::AdImpressionTracker;
using Tarnwick::HyperCasual::ImpressionData;
using Tarnwick::HyperCasual::ImpressionValue;

constexpr int kQueued = 1000;

// An impression as a mediation SDK reports it.
ImpressionData Impression(int i) {
  return {
      {"auctionId", std::string("f3b1c7d2-5e1a-4c1b-9a7e-") + std::to_string(100000000000 + i)},
      {"adUnit", std::string("rewarded_video")},
      {"country", std::string("FR")},
      {"ab", std::string("A")},
      {"segmentName", std::string("non_payers")},
      {"placement", std::string("DefaultRewardedVideo")},
      {"adNetwork", std::string("ironsource")},
      {"instanceName", std::string("Bidding")},
      {"instanceId", std::string("2764587")},
      {"revenue", 0.00412 + i * 1e-6},
      {"precision", std::string("BID")},
      {"lifetimeRevenue", 0.35 + i * 1e-4},
      {"encryptedCPM", nullptr},
      {"conversionValue", static_cast<std::int64_t>(i % 64)},
      {"test", false},
  };
}

nlohmann::json ToNlohmann(const ImpressionValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// The record the tracker stores: the impression with the tracker's own fields.
nlohmann::json NlohmannRecord(const ImpressionData& impression) {
  nlohmann::json record = nlohmann::json::object();
  for (const auto& [key, value] : impression) record[key] = ToNlohmann(value);
  record["ad_mediation"] = "IronSource";
  record["app_id"] = Tarnwick::HyperCasual::DEVID::GetAppId();
  record["appsflyer_id"] = Tarnwick::HyperCasual::Bridge::AttributionNative::GetDeviceId();
  record["server_version"] = AdImpressionTracker::ServerVersion;
  record["event_timestamp"] = std::to_string(Engine::Time::UtcNow().UnixMilliseconds() / 1000);
  return record;
}

// A scene for the tracker, the SQLite store in a fresh folder, the attribution identifier the
// records carry, and a stored queue of `kQueued - 1` records.
class World {
 public:
  World()
      : folder_(std::filesystem::temp_directory_path() / ("halvorn_bench_publisher_" + std::to_string(::getpid()))) {
    Halvorn::Log::Create();
    std::filesystem::remove_all(folder_);
    Tarnwick::HyperCasual::RegisterPublisherTypes();
    Tarnwick::HyperCasual::DEVID::SetConfiguration(Tarnwick::HyperCasual::PropertyListValues{{"appId", "com.bench"}});
    auto attribution =
        std::make_shared<Engine::NativeClass>(Tarnwick::HyperCasual::Bridge::AttributionNative::ClassName);
    attribution->SetMethod("getDeviceId", [](const Engine::NativeArguments&) { return Engine::NativeResult("af-1"); });
    Engine::NativeClasses::Register(attribution);
    Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder_));

    nlohmann::json queue = nlohmann::json::array();
    for (int i = 0; i < kQueued - 1; ++i) queue.push_back(NlohmannRecord(Impression(i)));
    stored999_ = queue.dump();
    queue.push_back(NlohmannRecord(Impression(kQueued - 1)));
    stored1000_ = queue.dump();
  }
  ~World() {
    Engine::Preferences::Reset();
    std::filesystem::remove_all(folder_);
  }

  Engine::IPreferenceStore& Store() { return Engine::Preferences::Store(); }
  void StoreQueue(const std::string& text) {
    Store().SetString(AdImpressionTracker::QueueKey, text);
    Store().Save();
  }
  AdImpressionTracker& Tracker() {
    if (!tracker_) tracker_ = &Engine::GameObject::Create("Bench").AddComponent<AdImpressionTracker>();
    return *tracker_;
  }

  const std::string& Stored999() const { return stored999_; }
  const std::string& Stored1000() const { return stored1000_; }

 private:
  std::filesystem::path folder_;
  Engine::SceneManager scenes_;
  AdImpressionTracker* tracker_ = nullptr;
  std::string stored999_;
  std::string stored1000_;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_ImpressionEnqueue1000_ours(benchmark::State& state) {
  World& world = TheWorld();
  const ImpressionData impression = Impression(kQueued - 1);
  for (auto _ : state) {
    state.PauseTiming();
    world.StoreQueue(world.Stored999());
    world.Tracker().Initialize();
    state.ResumeTiming();
    world.Tracker().TrackImpression(impression, "IronSource", std::nullopt);
  }
  if (world.Tracker().QueuedCount() != kQueued) state.SkipWithError("the queue does not hold 1,000 records");
}

void BM_ImpressionEnqueue1000_nlohmann(benchmark::State& state) {
  World& world = TheWorld();
  const ImpressionData impression = Impression(kQueued - 1);
  for (auto _ : state) {
    state.PauseTiming();
    world.StoreQueue(world.Stored999());
    nlohmann::json queue = nlohmann::json::parse(world.Store().GetString(AdImpressionTracker::QueueKey));
    state.ResumeTiming();
    queue.push_back(NlohmannRecord(impression));
    world.Store().SetString(AdImpressionTracker::QueueKey, queue.dump());
    world.Store().Save();
  }
}

void BM_ImpressionLoad1000_ours(benchmark::State& state) {
  World& world = TheWorld();
  world.StoreQueue(world.Stored1000());
  for (auto _ : state) {
    world.Tracker().Initialize();
    benchmark::DoNotOptimize(world.Tracker().QueuedCount());
  }
  if (world.Tracker().QueuedCount() != kQueued) state.SkipWithError("the queue does not hold 1,000 records");
}

void BM_ImpressionLoad1000_nlohmann(benchmark::State& state) {
  World& world = TheWorld();
  world.StoreQueue(world.Stored1000());
  for (auto _ : state) {
    const std::string text = world.Store().GetString(AdImpressionTracker::QueueKey);
    nlohmann::json queue = nlohmann::json::parse(text, nullptr, false);
    if (!queue.is_array() || queue.size() != kQueued) state.SkipWithError("the queue does not read");
    benchmark::DoNotOptimize(queue);
  }
}

// Prints the table as usual and keeps each benchmark's times (the median of repetitions when
// there are some) for the ratios, in real time (the store's write waits for the disk) and in CPU
// time (steadier on a busy machine).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }
  void PrintRatios(std::ostream& out) const {
    const std::string suffix = "_ours";
    for (const auto& [name, ours] : times_) {
      if (!name.ends_with(suffix)) continue;
      const std::string base = name.substr(0, name.size() - suffix.size());
      const auto reference = times_.find(base + "_nlohmann");
      if (reference == times_.end() || reference->second.real <= 0 || reference->second.cpu <= 0) continue;
      out << base << ": ours / nlohmann = " << ours.real / reference->second.real << " real, "
          << ours.cpu / reference->second.cpu << " CPU\n";
    }
  }

 private:
  struct Times {
    double real;
    double cpu;
  };
  std::map<std::string, Times> times_;
};

}  // namespace

BENCHMARK(BM_ImpressionEnqueue1000_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpressionEnqueue1000_nlohmann)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpressionLoad1000_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpressionLoad1000_nlohmann)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(std::cout);
  benchmark::Shutdown();
  return 0;
}
