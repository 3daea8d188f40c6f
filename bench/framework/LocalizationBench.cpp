// Translation lookups among 2,000 keys, plain and used as formats, against the same strings in
// an unordered_map (formatted with fmt::vformat).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/config/ConfigTypes.h"
#include "framework/core/json/Json.h"
#include "framework/localization/config/LocalizationConfigNodeController.h"

namespace {

using namespace Halvorn;
using namespace Halvorn::Localization;

constexpr int kKeys = 2000;

std::string Key(int i) { return "menu.item_" + std::to_string(i); }
// Both placeholders are numbered, a form that fmt reads too, so one string serves both formatting
// benchmarks. Text(5) is "{0} of {1} items, number 5".
std::string Text(int i) { return "{0} of {1} items, number " + std::to_string(i); }

struct Fixture {
  Fixture() {
    Config::RegisterConfigTypes();
    Configuration::LocalizationConfigNode::RegisterTypes();
    std::string json =
        R"({"localization": {"languages": [{"name": "English"}], "languageTranslationsCollection": {"english": {)";
    for (int i = 0; i < kKeys; ++i) {
      // The comma goes before each entry except the first, since JSON allows no trailing one.
      // Nothing is escaped here, so Key and Text must not produce quotes or backslashes.
      json += (i ? "," : "") + std::string("\"") + Key(i) + "\": \"" + Text(i) + "\"";
      reference.emplace(Key(i), Text(i));
      keys.push_back(Key(i));
    }
    // Closes, from the inside out, the english table, the collection, the localization section and
    // the root object.
    json += "}}}}";
    const auto parsed = Serialization::Json::Json::GetPropertyTreeFromJson(json);
    config = std::make_shared<Config::Config>(*parsed);
    controller.Load(config, false);
    english = controller.GetLanguage("English");
  }
  std::shared_ptr<Config::Config> config;
  Configuration::LocalizationConfigNodeController controller;
  LanguagePtr english;
  std::unordered_map<std::string, std::string> reference;
  std::vector<std::string> keys;
};

// Built on the first call and then shared, so the types are registered and the keys loaded once.
// Callers fetch it before their loop, which keeps that cost out of the timing.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_GetString_ours(benchmark::State& state) {
  Fixture& f = Shared();
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    // The index walks the keys in insertion order and wraps to the first after 2,000 lookups.
    f.controller.TryGetString(f.keys[i++ % f.keys.size()], f.english.get(), text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetString_ours);

void BM_GetString_unorderedmap(benchmark::State& state) {
  Fixture& f = Shared();
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    // Each key was also put into the map by the fixture, so the iterator is dereferenced without a
    // check against end().
    const auto it = f.reference.find(f.keys[i++ % f.keys.size()]);
    text = it->second;
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetString_unorderedmap);

void BM_GetStringFormat_ours(benchmark::State& state) {
  Fixture& f = Shared();
  const std::vector<std::string> values{"3", "7"};
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    f.controller.TryGetStringFormat(f.keys[i++ % f.keys.size()], f.english.get(), text, values);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetStringFormat_ours);

void BM_GetStringFormat_fmt(benchmark::State& state) {
  Fixture& f = Shared();
  const std::vector<std::string> values{"3", "7"};
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto it = f.reference.find(f.keys[i++ % f.keys.size()]);
    // The format is known only at run time, hence vformat. The arguments refer to the strings in
    // values, which outlive the call; key 5 yields "3 of 7 items, number 5".
    text = fmt::vformat(it->second, fmt::make_format_args(values[0], values[1]));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetStringFormat_fmt);

}  // namespace

BENCHMARK_MAIN();
