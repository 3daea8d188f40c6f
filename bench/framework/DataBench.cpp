// Saving and loading a container of mixed properties through the whole storage stack, against
// writing the same final entries straight in the preference store and loading the same records
// with cereal's binary archive from the store; and the binary serialization step against cereal's
// binary archive over the same records.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <filesystem>
#include <sstream>

#include "engine/prefs/Preferences.h"
#include "framework/data/DataTypes.h"
#include "framework/data/containers/StringSerializedDataContainer.h"
#include "framework/data/formatters/StringContainerToDictionaryProviderFormatter.h"
#include "framework/data/property/PropertyValueKind.h"
#include "framework/data/providers/PreferencesDataProvider.h"
#include "framework/data/serialization/Base64.h"
#include "framework/data/serialization/BinarySerializer.h"

namespace {

using namespace Halvorn;
using namespace Halvorn::Data;

template <class T>
PropertyDataPtr Record(const std::string& key, T value) {
  // Each record carries its own key and names "Local" as both the requested and the loading
  // container.
  auto record = std::make_shared<PropertyData>();
  record->SetKey(key);
  record->SetRequestDataContainerKey("Local");
  record->SetLoadingDataContainerKey("Local");
  record->SetProperty(std::make_shared<SmartProperty<T>>(std::move(value)));
  return record;
}

PropertyDataMap Mixed(int count) {
  RegisterDataTypes();
  PropertyDataMap map;
  // The five property types take turns, so any count divisible by 5 has equal shares. Record 3
  // holds "level_3_completed", record 6 holds true and record 7 holds 1.75.
  for (int i = 0; i < count; ++i) {
    const std::string key = "property_" + std::to_string(i);
    switch (i % 5) {
      case 0:
        map[key] = Record<std::int32_t>(key, i * 37);
        break;
      case 1:
        map[key] = Record(key, i % 2 == 0);
        break;
      case 2:
        map[key] = Record(key, static_cast<float>(i) * 0.25f);
        break;
      case 3:
        map[key] = Record<std::string>(key, "level_" + std::to_string(i) + "_completed");
        break;
      default:
        // Each date has a value and differs from the others. The empty optional, which the formats
        // can also store, doesn't occur in this data.
        map[key] = Record(key, std::optional(Engine::DateTime(638400000000000000 + i)));
    }
  }
  return map;
}

std::filesystem::path StoreFolder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() / ("halvorn_bench_data_" + std::to_string(::getpid()) + name);
  // Any leftover is deleted, so the returned path doesn't exist yet and each benchmark starts from
  // an empty store.
  std::filesystem::remove_all(folder);
  return folder;
}

// Not initialized: the container needs no start to save or load, and a start only logs.
std::shared_ptr<StringSerializedDataContainer> LocalContainer(std::shared_ptr<Engine::IPreferenceStore> store) {
  auto container = std::make_shared<StringSerializedDataContainer>();
  auto provider = std::make_shared<PreferencesDataProvider>(std::move(store));
  // This identifier has to agree with the "0" pushed in EntriesOf and with the end of
  // "dict_formatter_meta_0", or the hand-made entries would differ from the stack's.
  provider->SetDataIdentifier("0");
  container->SetupProvider(provider, "Halvorn.Data.StringContainerToDictionaryProviderFormatter",
                           SerializationFormat::Binary);
  return container;
}

// The entries the stack writes for a container's text: chunks and the key list.
StringMap EntriesOf(const std::string& text) {
  StringContainerToDictionaryProviderFormatter formatter;
  formatter.PushData(text, "0");
  StringMap entries = formatter.GetAllData();
  std::string keys;
  // Joins the chunk keys with semicolons and no trailing one, so keys a and b give "a;b".
  // ReadChunks depends on this order to put the text together again.
  for (const auto& [key, value] : formatter.GetAllData()) keys += (keys.empty() ? "" : ";") + key;
  entries["dict_formatter_meta_0"] = keys;
  return entries;
}

// The entries the stack writes for `map`.
StringMap FinalEntries(const PropertyDataMap& map) {
  return EntriesOf(Serialization::BinarySerializer::SerializeToString(map));
}

// The container text read back from the store's chunks, in key-list order.
std::string ReadChunks(Engine::IPreferenceStore& store) {
  const std::string keys = store.GetString("dict_formatter_meta_0", "");
  std::string text;
  // For "a;b" the passes read [0, 1) and [2, 3), then start becomes 4 and the loop ends. The last
  // key has no semicolon, so its end is the end of the list. An empty list gives an empty text.
  for (std::size_t start = 0; start < keys.size();) {
    std::size_t end = keys.find(';', start);
    if (end == std::string::npos) end = keys.size();
    text += store.GetString(keys.substr(start, end - start), "");
    start = end + 1;
  }
  return text;
}

void BM_Save_ours(benchmark::State& state) {
  PropertyDataMap map = Mixed(static_cast<int>(state.range(0)));
  auto folder = StoreFolder("save_ours");
  auto store = Engine::Preferences::OpenInFolder(folder);
  auto container = LocalContainer(store);
  // The cast is unchecked, so the map's first record must hold an int, as property_0 does.
  auto changing = std::static_pointer_cast<SmartProperty<std::int32_t>>(map.begin()->second->Property());
  for (auto _ : state) {
    // One value changes before each save, so no two saves in a row write the same text.
    changing->SetValue(changing->Value() + 1);
    bool ok = false;
    // The callback writes to a local variable, so this relies on it being called before SaveAll
    // returns.
    container->SaveAll(map, true, [&](bool result, const std::string&) { ok = result; });
    if (!ok) state.SkipWithError("save failed");
  }
  // The container and the store are let go before their folder is deleted.
  container.reset();
  store.reset();
  std::filesystem::remove_all(folder);
}

void BM_Save_rawstore(benchmark::State& state) {
  // Serializing and splitting into chunks happen here, outside the timing. The loop measures only
  // the store's own cost for the finished strings.
  const StringMap entries = FinalEntries(Mixed(static_cast<int>(state.range(0))));
  auto folder = StoreFolder("save_raw");
  auto store = Engine::Preferences::OpenInFolder(folder);
  for (auto _ : state) {
    for (const auto& [key, value] : entries) store->SetString(key, value);
    if (!store->Save()) state.SkipWithError("save failed");
  }
  store.reset();
  std::filesystem::remove_all(folder);
}

// cereal writes the same records: the three key texts, the version and the tagged value.
template <class Archive>
void SaveRecord(Archive& archive, const PropertyData& record) {
  // The order of these fields is the format. CerealRecords has to read them in exactly this order.
  archive(record.Key(), record.RequestDataContainerKey(), record.LoadingDataContainerKey(), record.Version());
  const ISmartProperty* property = record.Property().get();
  // The tag tells the reader which type follows. A type not listed here would write no tag and
  // throw off everything read after it, so a new type in Mixed needs a branch here and a case in
  // CerealRecords.
  if (auto* i = dynamic_cast<const SmartProperty<std::int32_t>*>(property))
    archive(std::uint8_t{2}, i->Value());
  else if (auto* b = dynamic_cast<const SmartProperty<bool>*>(property))
    archive(std::uint8_t{1}, b->Value());
  else if (auto* f = dynamic_cast<const SmartProperty<float>*>(property))
    archive(std::uint8_t{3}, f->Value());
  else if (auto* s = dynamic_cast<const SmartProperty<std::string>*>(property))
    archive(std::uint8_t{4}, s->Value());
  else if (auto* d = dynamic_cast<const SmartProperty<std::optional<Engine::DateTime>>*>(property))
    archive(std::uint8_t{6}, d->Value().has_value(), d->Value() ? d->Value()->ToBinary() : std::int64_t{0});
}

void WriteCereal(std::ostream& stream, const PropertyDataMap& map) {
  cereal::BinaryOutputArchive archive(stream);
  // The count goes first, in a fixed 64-bit width, because the reader has no other sign of where
  // the records end. The map's keys aren't written separately, as each record contains its own.
  archive(static_cast<std::uint64_t>(map.size()));
  for (const auto& [key, record] : map) SaveRecord(archive, *record);
}

std::string CerealBytes(const PropertyDataMap& map) {
  std::ostringstream stream;
  WriteCereal(stream, map);
  // Moving the stream lets str() hand over its buffer instead of copying it.
  return std::move(stream).str();
}

// Reads a stream written by CerealBytes back into records with live properties, as a load does.
template <class T>
void LoadValue(cereal::BinaryInputArchive& archive, PropertyData& record) {
  // The value must be read as the type that was written, since the binary archive stores raw bytes
  // without type information.
  T value{};
  archive(value);
  record.SetProperty(std::make_shared<SmartProperty<T>>(std::move(value)));
}

PropertyDataMap CerealRecords(const std::string& bytes) {
  std::istringstream stream(bytes);
  cereal::BinaryInputArchive archive(stream);
  std::uint64_t count = 0;
  archive(count);
  PropertyDataMap map;
  for (std::uint64_t n = 0; n < count; ++n) {
    std::string key, requestKey, loadingKey;
    // The widths of version and tag must match what SaveRecord wrote, or the rest of the stream
    // would be read from the wrong position.
    std::uint32_t version = 0;
    std::uint8_t tag = 0;
    archive(key, requestKey, loadingKey, version, tag);
    auto record = std::make_shared<PropertyData>();
    // The key is copied because it is needed again for the map below, while the other two texts
    // can be moved.
    record->SetKey(key);
    record->SetRequestDataContainerKey(std::move(requestKey));
    record->SetLoadingDataContainerKey(std::move(loadingKey));
    record->SetVersion(version);
    switch (tag) {
      case 1:
        LoadValue<bool>(archive, *record);
        break;
      case 2:
        LoadValue<std::int32_t>(archive, *record);
        break;
      case 3:
        LoadValue<float>(archive, *record);
        break;
      case 4:
        LoadValue<std::string>(archive, *record);
        break;
      // Every tag other than 1 to 4 is read as a date, which SaveRecord writes as 6. The flag and
      // the code are both present even for an empty date, so both are read before the flag is
      // looked at.
      default: {
        bool has = false;
        std::int64_t code = 0;
        archive(has, code);
        std::optional<Engine::DateTime> date;
        if (has) date = Engine::DateTime::FromBinary(code);
        record->SetProperty(std::make_shared<SmartProperty<std::optional<Engine::DateTime>>>(date));
      }
    }
    map[key] = std::move(record);
  }
  return map;
}

void BM_Load_ours(benchmark::State& state) {
  auto folder = StoreFolder("load_ours");
  {
    // The inner block closes this store before timing starts, so each load opens the saved files
    // afresh.
    auto store = Engine::Preferences::OpenInFolder(folder);
    LocalContainer(store)->SaveAll(Mixed(static_cast<int>(state.range(0))), true, nullptr);
  }
  for (auto _ : state) {
    // Opening the store is part of each iteration, as in the two benchmarks below, so reading the
    // files counts towards the load.
    auto container = LocalContainer(Engine::Preferences::OpenInFolder(folder));
    PropertyDataMap loaded;
    if (!container->TryLoadAll(loaded, nullptr)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded);
  }
  std::filesystem::remove_all(folder);
}

void BM_Load_rawstore(benchmark::State& state) {
  auto folder = StoreFolder("load_raw");
  {
    auto store = Engine::Preferences::OpenInFolder(folder);
    for (const auto& [key, value] : FinalEntries(Mixed(static_cast<int>(state.range(0))))) store->SetString(key, value);
    store->Save();
  }
  for (auto _ : state) {
    auto store = Engine::Preferences::OpenInFolder(folder);
    // Stops at the joined text, without decoding it or making records, so this is the lower bound
    // for the other two loads.
    std::string text = ReadChunks(*store);
    benchmark::DoNotOptimize(text);
  }
  std::filesystem::remove_all(folder);
}

// The same records stored as cereal's archive (in Base64, in chunks, as ours are) and read back
// into live properties.
void BM_Load_cereal(benchmark::State& state) {
  auto folder = StoreFolder("load_cereal");
  {
    auto store = Engine::Preferences::OpenInFolder(folder);
    // Base64 and the same chunking give cereal's bytes the same storage path as the container's
    // text, leaving the record format and its reading as the difference.
    const StringMap entries =
        EntriesOf(Serialization::EncodeBase64(CerealBytes(Mixed(static_cast<int>(state.range(0))))));
    for (const auto& [key, value] : entries) store->SetString(key, value);
    store->Save();
  }
  for (auto _ : state) {
    auto store = Engine::Preferences::OpenInFolder(folder);
    auto bytes = Serialization::DecodeBase64(ReadChunks(*store));
    if (!bytes) state.SkipWithError("unreadable text");
    PropertyDataMap loaded = CerealRecords(bytes ? *bytes : std::string());
    // Comparing the number of records catches a load that ended early or merged keys, which would
    // otherwise look fast.
    if (loaded.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("records lost");
    benchmark::DoNotOptimize(loaded);
  }
  std::filesystem::remove_all(folder);
}

void BM_Serialize1000_ours(benchmark::State& state) {
  const PropertyDataMap map = Mixed(1000);
  // Only the serializing step: no Base64, chunks or store on either side.
  for (auto _ : state) benchmark::DoNotOptimize(Serialization::BinarySerializer::Serialize(map));
}

void BM_Serialize1000_cereal(benchmark::State& state) {
  const PropertyDataMap map = Mixed(1000);
  for (auto _ : state) {
    // A new stream per iteration makes the buffer grow from nothing each time, like a fresh
    // result. view() then looks at the bytes without copying them.
    std::ostringstream stream;
    WriteCereal(stream, map);
    benchmark::DoNotOptimize(stream.view().data());
  }
}

}  // namespace

// The same functions are registered once per size. Name() puts the record count into the reported
// name, and Arg() passes it in as state.range(0), so the two numbers must be changed together.
BENCHMARK(BM_Save_ours)->Name("BM_Save100_ours")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_rawstore)->Name("BM_Save100_rawstore")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_ours)->Name("BM_Save1000_ours")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_rawstore)->Name("BM_Save1000_rawstore")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_ours)->Name("BM_Save10000_ours")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_rawstore)->Name("BM_Save10000_rawstore")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_ours)->Name("BM_Load100_ours")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_rawstore)->Name("BM_Load100_rawstore")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_cereal)->Name("BM_Load100_cereal")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_ours)->Name("BM_Load1000_ours")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_rawstore)->Name("BM_Load1000_rawstore")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_cereal)->Name("BM_Load1000_cereal")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_ours)->Name("BM_Load10000_ours")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_rawstore)->Name("BM_Load10000_rawstore")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_cereal)->Name("BM_Load10000_cereal")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Serialize1000_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Serialize1000_cereal)->Unit(benchmark::kMicrosecond);
