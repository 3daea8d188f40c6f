// Parsing JSON text into a tree: the framework's reader into PropertyTree, against nlohmann-json
// into its own tree and simdjson into its DOM. Two documents: a 10 KB configuration and a 1 MB
// document of records, both generated here so every reader gets the same bytes.

#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <string>

#include "framework/core/json/Json.h"

namespace {

// A configuration of sections, short keys, flags, numbers and a few lists, about 10 KB.
std::string Config10K() {
  std::string text = "{";
  for (int section = 0; text.size() < 10 * 1024 - 400; ++section) {
    if (section > 0) text += ',';
    const std::string s = std::to_string(section);
    text += "\"section" + s + "\":{\"enabled\":" + (section % 2 ? "true" : "false") + ",\"priority\":" + s +
            ",\"weight\":" + std::to_string(section) + ".25,\"name\":\"Halvorn.Service" + s +
            "\",\"url\":\"https://example.invalid/api/v1/" + s + "\",\"tags\":[\"a\",\"b" + s +
            "\",\"c\"],\"limits\":{\"min\":-1,\"max\":1e6,\"ratio\":0.0001}}";
  }
  return text + "}";
}

// An array of records, each with strings, numbers, a nested object and a list, about 1 MB.
std::string Document1M() {
  std::string text = "[";
  for (int i = 0; text.size() < 1024 * 1024 - 300; ++i) {
    if (i > 0) text += ',';
    const std::string n = std::to_string(i);
    text += "{\"id\":" + n +
            ",\"guid\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"active\":" + (i % 3 ? "true" : "false") +
            ",\"balance\":" + n + ".75,\"name\":\"Player number " + n + "\",\"position\":{\"x\":" + n + ".5,\"y\":-" +
            n + ",\"z\":0.125},\"scores\":[" + n + ",12,7,1e3]," + "\"note\":\"line\\nbreak \\\"quoted\\\"\"}";
  }
  return text + "]";
}

const std::string& Text10K() {
  static const std::string text = Config10K();
  return text;
}
const std::string& Text1M() {
  static const std::string text = Document1M();
  return text;
}

void ParseOurs(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto tree = Halvorn::Serialization::Json::Json::GetPropertyTreeFromJson(text);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseNlohmann(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto tree = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseSimdjson(benchmark::State& state, const std::string& text) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson rejected the text");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Parse10K_ours(benchmark::State& state) { ParseOurs(state, Text10K()); }
void BM_Parse10K_nlohmann(benchmark::State& state) { ParseNlohmann(state, Text10K()); }
void BM_Parse10K_simdjson(benchmark::State& state) { ParseSimdjson(state, Text10K()); }
void BM_Parse1M_ours(benchmark::State& state) { ParseOurs(state, Text1M()); }
void BM_Parse1M_nlohmann(benchmark::State& state) { ParseNlohmann(state, Text1M()); }
void BM_Parse1M_simdjson(benchmark::State& state) { ParseSimdjson(state, Text1M()); }

}  // namespace

BENCHMARK(BM_Parse10K_ours);
BENCHMARK(BM_Parse10K_nlohmann);
BENCHMARK(BM_Parse10K_simdjson);
BENCHMARK(BM_Parse1M_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse1M_nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse1M_simdjson)->Unit(benchmark::kMillisecond);
