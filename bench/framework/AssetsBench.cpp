// Start-up housekeeping of the asset cache over 1,000 entries (500 configured under
// "AssetBundles", 500 recently used under "Temp", so nothing is removed and every pass does the
// same work), against recursive_directory_iterator and nlohmann-json reading the same .meta files
// and checking the same access times.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/files/ApplicationPaths.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/assets/service/CacheHousekeeping.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/logging/Log.h"

namespace {

namespace fs = std::filesystem;
using namespace Halvorn;

// Keep this even. The check after the timed loop expects the last entry to have an odd number,
// since only those are stored with ".png".
constexpr int kEntries = 1000;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // function returns.
  std::ofstream(path, std::ios::binary) << text;
}

// The folder, the service reading it, and the section that configures the first half.
struct Fixture {
  Fixture() {
    // The process id keeps runs at the same time apart, and a leftover folder from an earlier
    // process with the same id is removed first.
    root = fs::temp_directory_path() / ("halvorn-bench-assets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (int i = 0; i < kEntries; ++i) {
      const bool configured = i < kEntries / 2;
      const std::string base =
          configured ? "AssetBundles/res" + std::to_string(i) : "Temp/creative_" + std::to_string(i);
      // Odd entries get ".png" and even ones no extension, so the content file can be found only
      // by reading its .meta. Entry 1 is AssetBundles/res1.png and entry 998 is Temp/creative_998.
      const std::string extension = i % 2 ? ".png" : "";
      Write(root / (base + extension), "content");
      Write(root / (base + ".meta"),
            R"({"fileVersion":1,"mimeType":"image/png","fileExtension":")" + extension + R"("})");
    }
    Engine::Paths::Set({root / "content", root, root / "cache"});
    Hostix::Application::CacheRuntimeValues(true);
    Assets::RegisterAssetsTypes();
    node = std::make_shared<Assets::Config::AssetsConfigNode>();
    for (int i = 0; i < kEntries / 2; ++i) {
      auto resource = std::make_shared<Assets::Config::AssetsResource>();
      // Must match the file names written above, without folder or extension, for the first half
      // to count as configured.
      resource->identifier = "res" + std::to_string(i);
      node->resources.push_back(resource);
    }
  }
  ~Fixture() { fs::remove_all(root); }
  fs::path root;
  std::shared_ptr<Assets::Config::AssetsConfigNode> node;
};

Fixture& Shared() {
  // Built once, on the first call, which both benchmarks make ahead of their timed loops. The
  // folder is removed when the program exits.
  static Fixture fixture;
  return fixture;
}

void BM_ClearCache1000_ours(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) Assets::ClearAssetsCache(f.node.get());
  // Samples the first configured entry and the last temporary one. If either is gone, later passes
  // had less to do, so the timing is rejected.
  if (fs::exists(f.root / "AssetBundles/res0") &&
      fs::exists(f.root / ("Temp/creative_" + std::to_string(kEntries - 1) + ".png")))
    return;
  state.SkipWithError("the housekeeping removed entries it should keep");
}
BENCHMARK(BM_ClearCache1000_ours)->Unit(benchmark::kMillisecond);

void BM_ClearCache1000_fsnlohmann(benchmark::State& state) {
  Fixture& f = Shared();
  std::set<std::string> configured;
  // The prefix gives the names the same form as the root-relative paths looked up below.
  for (const auto& resource : f.node->resources) configured.insert("AssetBundles/" + resource->identifier);
  const auto retention = std::chrono::hours(24 * 7);
  std::size_t kept = 0;
  for (auto _ : state) {
    for (const char* folder : {"AssetBundles", "Temp"}) {
      for (const auto& entry : fs::recursive_directory_iterator(f.root / folder)) {
        if (entry.path().extension() != ".meta") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const auto meta = nlohmann::json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::string extension = meta.at("fileExtension").get<std::string>();
        // An empty extension just strips ".meta", while ".png" turns res1.meta into res1.png.
        const fs::path file = fs::path(entry.path()).replace_extension(extension);
        const std::string base = fs::relative(fs::path(entry.path()).replace_extension(), f.root).generic_string();
        // The first letter is enough to tell "AssetBundles" from "Temp". Configured entries are
        // kept by name, without looking at their age.
        if (folder[0] == 'A') {
          kept += configured.count(base);
          continue;
        }
        // std::filesystem offers only the last write time, so the access time comes from stat. The
        // zeroed struct makes a failed call look like 1970, which isn't counted as kept.
        struct stat status {};
        ::stat(file.c_str(), &status);
        const auto accessed = std::chrono::system_clock::from_time_t(status.st_atim.tv_sec);
        kept += accessed >= std::chrono::system_clock::now() - retention ? 1 : 0;
      }
    }
  }
  benchmark::DoNotOptimize(kept);
}
BENCHMARK(BM_ClearCache1000_fsnlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
