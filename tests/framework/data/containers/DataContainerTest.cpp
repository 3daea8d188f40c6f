/*
 * Checks how data containers save, load, delete and report trouble, by looking at their answers
 * and at the raw keys left in the store. The fixture builds containers from the default
 * configuration: "Local" packs its properties into text chunks, while "Internal" keeps one stored
 * entry per property. A typical test saves through one container and loads through another, so the
 * result cannot come from the first one's memory. Configuration node and store are shared within a
 * test, so edits to them must come before the calls that should notice them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "framework/data/containers/DataContainerUtility.h"
#include "framework/data/containers/DictionaryDataContainer.h"
#include "framework/data/containers/StringSerializedDataContainer.h"
#include "framework/data/formatters/StringContainerToDictionaryProviderFormatter.h"
#include "framework/data/providers/PreferencesDataProvider.h"
#include "tests/support/MainThreadQueue.h"
#include "tests/support/RaiseEvent.h"
#include "tests/support/StoreFixture.h"

namespace Halvorn::Data {
namespace {

using Configuration::DataConfigNode;

PropertyDataPtr Record(const std::string& key, std::shared_ptr<ISmartProperty> property) {
  auto record = std::make_shared<PropertyData>();
  record->SetKey(key);
  record->SetRequestDataContainerKey("Local");
  record->SetLoadingDataContainerKey("Local");
  record->SetProperty(std::move(property));
  return record;
}

// T is deduced from the argument, so 0.75f makes a float property. Text needs an explicit
// Value<std::string>, because a bare literal would be deduced as const char*.
template <class T>
PropertyDataPtr Value(const std::string& key, T value) {
  return Record(key, std::make_shared<SmartProperty<T>>(std::move(value)));
}

// A missing key and a null record both give T{}, so an absent integer reads as 0. A test that
// cares about absence has to look at the map itself.
template <class T>
T Read(const PropertyDataMap& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end() || !it->second) return T{};
  return std::dynamic_pointer_cast<SmartProperty<T>>(it->second->Property())->Value();
}

// GoogleTest builds a new fixture for each test, so an edit to node_ lasts until that test ends,
// including over later passes of a loop inside it.
class DataContainerTest : public Testing::StoreTest {
 protected:
  // A container of the default configuration's container `key`, as the controller builds it.
  DataContainerPtr Container(const std::string& key, const std::string& profile = "") {
    for (const auto& configuration : Configuration::GetAllDataContainers(&node_))
      if (configuration->key == key) {
        auto container = DataContainerUtility::CreateForStack(
            *configuration, *configuration->CurrentDataContainerDefinition(), profile);
        // The flag starts false, so a null container fails the expectation just as a refused
        // initialization does. It is read right after the call, so Initialize has to answer before
        // it returns.
        bool ready = false;
        if (container) container->Initialize(false, [&](bool ok) { ready = ok; });
        EXPECT_TRUE(ready);
        return container;
      }
    return nullptr;
  }

  // Turns the callback form into a plain result. An unforced save may be serialized on a worker
  // whose answer comes through the main thread queue, so the queue is drained until then. The
  // callback writes to locals of this function, which is why it waits before returning.
  static bool SaveAll(DataContainer& container, PropertyDataMap map, bool force = true) {
    bool result = false, answered = false;
    container.SaveAll(std::move(map), force, [&](bool ok, const std::string&) { result = ok, answered = true; });
    EXPECT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return answered; })) << "the save never answered";
    return result;
  }

  std::string Stored(const std::string& key) { return store_->GetString(key, "<absent>"); }

  DataConfigNode node_;
};

// Covers four value types in one map. 0.75 has an exact binary form, so the float can be compared
// with plain equality after a round trip.
PropertyDataMap Mixed() {
  return {{"coins", Value<std::int32_t>("coins", 50)},
          {"music", Value("music", true)},
          {"volume", Value("volume", 0.75f)},
          {"name", Value<std::string>("name", "Ada")}};
}

// Runs without a profile and then with profile "7" on the same store. Local's keys gain the
// prefix, as in 7#chunk_0_0, while Internal's stay unprefixed, so its second save replaces the
// first.
TEST_F(DataContainerTest, BothKindsReloadFromTheReopenedStoreUnderTheExactKeys) {
  for (const std::string profile : {"", "7"}) {
    SCOPED_TRACE(profile);
    const std::string p = profile.empty() ? "" : "7#";
    {
      auto local = Container("Local", profile);
      auto internal = Container("Internal", profile);
      ASSERT_TRUE(SaveAll(*local, Mixed(), false));
      // The record's own key is "x", yet it is stored and loaded under the map key, so the map key
      // decides the name in the store.
      ASSERT_TRUE(SaveAll(*internal, {{"dataServiceCurrentProfileId", Value<std::string>("x", profile)}}));
    }
    Reopen();
    // The meta entry lists the names of the entries that hold the data. Its suffix is 0 for Local
    // and -1 for Internal.
    EXPECT_EQ(Stored(p + "dict_formatter_meta_0"), "chunk_0_0");
    EXPECT_NE(Stored(p + "chunk_0_0"), "<absent>");
    EXPECT_EQ(Stored("dict_formatter_meta_-1"), "dataServiceCurrentProfileId");
    EXPECT_NE(Stored("dataServiceCurrentProfileId"), "<absent>");
    EXPECT_EQ(Stored("7#dict_formatter_meta_-1"), "<absent>");

    PropertyDataMap local, internal;
    ASSERT_TRUE(Container("Local", profile)->TryLoadAll(local, nullptr));
    ASSERT_TRUE(Container("Internal", profile)->TryLoadAll(internal, nullptr));
    EXPECT_EQ(local.size(), 4u);
    EXPECT_EQ(Read<std::int32_t>(local, "coins"), 50);
    EXPECT_EQ(Read<bool>(local, "music"), true);
    EXPECT_EQ(Read<float>(local, "volume"), 0.75f);
    EXPECT_EQ(Read<std::string>(local, "name"), "Ada");
    EXPECT_EQ(local.at("coins")->RequestDataContainerKey(), "Local");
    EXPECT_EQ(Read<std::string>(internal, "dataServiceCurrentProfileId"), profile);
  }
}

TEST_F(DataContainerTest, ShrinkingTextDeletesTheExtraChunks) {
  auto local = Container("Local");
  // Half a million characters spread over three chunks. The next save, a single integer, fits in
  // the first, so the other two must be deleted or stale text would stay in the store.
  ASSERT_TRUE(SaveAll(*local, {{"big", Value("big", std::string(500000, 'q'))}}));
  EXPECT_EQ(Stored("dict_formatter_meta_0"), "chunk_0_0;chunk_0_1;chunk_0_2");
  ASSERT_TRUE(SaveAll(*local, {{"small", Value<std::int32_t>("small", 1)}}));
  Reopen();
  EXPECT_EQ(Stored("dict_formatter_meta_0"), "chunk_0_0");
  EXPECT_EQ(Stored("chunk_0_1"), "<absent>");
  EXPECT_EQ(Stored("chunk_0_2"), "<absent>");
  PropertyDataMap loaded;
  ASSERT_TRUE(Container("Local")->TryLoadAll(loaded, nullptr));
  EXPECT_EQ(Read<std::int32_t>(loaded, "small"), 1);
  EXPECT_FALSE(loaded.count("big"));
}

TEST_F(DataContainerTest, CorruptedChunkFailsTheLoadDumpsOnceAndIsKept) {
  ASSERT_TRUE(SaveAll(*Container("Local"), Mixed()));
  // Replacing four characters keeps the length and leaves the meta entry intact, so the chunk is
  // found but cannot be read.
  store_->SetString("chunk_0_0", "AAAA" + Stored("chunk_0_0").substr(4));
  const std::string corrupted = Stored("chunk_0_0");

  auto local = Container("Local");
  PropertyDataMap loaded;
  std::vector<std::string> errors;
  std::function<void(bool)> respond;
  // The handler keeps the response callback instead of calling it. This separates reporting the
  // error from writing the dump, which must not exist until respond(true) runs.
  EXPECT_FALSE(local->TryLoadAll(loaded, [&](const std::string& error, std::function<void(bool)> r) {
    errors.push_back(error);
    respond = std::move(r);
  }));
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(Dumps().empty());
  respond(true);
  ASSERT_EQ(Dumps().size(), 1u);
  const std::string name = Dumps().front().filename().string();
  EXPECT_EQ(name.rfind("StringSerializedDataContainer_", 0), 0u);
  EXPECT_EQ(name.find(':'), std::string::npos);

  // Nothing but an explicit clear may touch the unreadable text.
  std::vector<bool> results;
  // These four write paths answer false before returning. They are forced, so force does not
  // override the block, and the refusals must not add a second dump.
  local->DeleteProperty("coins", true, [&](bool ok) { results.push_back(ok); });
  local->DeleteProperties({"coins", "music"}, true, [&](bool ok) { results.push_back(ok); });
  local->SaveProperty(Value<std::int32_t>("coins", 1), true,
                      [&](const PropertyDataPtr&, bool ok, const std::string&) { results.push_back(ok); });
  local->SaveAll(Mixed(), true, [&](bool ok, const std::string& error) {
    results.push_back(ok);
    EXPECT_EQ(error, DataContainer::UnreadableDataError);
  });
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(Stored("chunk_0_0"), corrupted);
  EXPECT_EQ(Dumps().size(), 1u);

  bool cleared = false;
  // Besides removing the bad chunk, DeleteAll lifts the block, so the same container object
  // accepts a save again.
  local->DeleteAll([&](bool ok) { cleared = ok; });
  EXPECT_TRUE(cleared);
  EXPECT_EQ(Stored("chunk_0_0"), "<absent>");
  EXPECT_TRUE(SaveAll(*local, Mixed()));
}

TEST_F(DataContainerTest, DumpsAtTheSameMomentGetTheirOwnFiles) {
  // Every dump reads the same instant, so their names differ only by the counter.
  Engine::Time::SetWallClock(std::make_shared<Engine::FixedWallClock>(Engine::DateTime(638400000000000000)));
  // The destructor also runs when a failed ASSERT leaves the test early, so the fixed clock does
  // not leak into later tests.
  struct RestoreClock {
    ~RestoreClock() { Engine::Time::SetWallClock(nullptr); }
  } restoreClock;
  auto internal = Container("Internal");
  // The meta entry, written by hand, names three entries. The first and last are broken JSON and
  // the middle one is valid, so one bad entry must not stop the rest from loading.
  store_->SetString("dict_formatter_meta_-1", "a;b;c");
  store_->SetString("a", "{broken");
  store_->SetString(
      "b",
      R"({"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]]","value":3},"version":0})");
  store_->SetString("c", "[also broken");
  PropertyDataMap loaded;
  std::vector<std::string> failedOrder;
  EXPECT_FALSE(internal->TryLoadAll(loaded, [&](const std::string&, std::function<void(bool)> respond) {
    failedOrder.push_back(std::to_string(failedOrder.size()));
    respond(true);
  }));
  EXPECT_EQ(failedOrder.size(), 2u);
  EXPECT_EQ(Dumps().size(), 2u);
  // A broken entry keeps its key in the map with a null record, so code that walks a loaded map
  // has to test for null.
  EXPECT_EQ(loaded.at("a"), nullptr);
  EXPECT_EQ(Read<std::int32_t>(loaded, "b"), 3);
  EXPECT_EQ(loaded.at("c"), nullptr);
  std::vector<std::string> names;
  for (const auto& dump : Dumps()) names.push_back(dump.filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  // '.' sorts before '_', so the plain name comes first. Cutting the four characters of ".txt" and
  // adding the suffix turns name.txt into name_2.txt.
  EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 4) + "_2.txt");
}

TEST_F(DataContainerTest, MissingValuesAndEmptyStoreAreNotCorruption) {
  PropertyDataMap loaded;
  EXPECT_TRUE(Container("Local")->TryLoadAll(loaded, nullptr));
  EXPECT_TRUE(loaded.empty());

  // The meta entry names a key that has no value. The load returns false and leaves a null record,
  // but the error handler stays silent, so a false result alone does not mean corrupted data.
  store_->SetString("dict_formatter_meta_-1", "gone");
  int handlerCalls = 0;
  auto internal = Container("Internal");
  EXPECT_FALSE(internal->TryLoadAll(loaded, [&](const std::string&, std::function<void(bool)>) { ++handlerCalls; }));
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_EQ(loaded.at("gone"), nullptr);
  EXPECT_FALSE(internal->HasUnreadableData());
  EXPECT_TRUE(Dumps().empty());
}

TEST_F(DataContainerTest, OlderWorkerCompletionNeverOverwritesNewerSave) {
  for (const char* kind : {"Local", "Internal"}) {
    SCOPED_TRACE(kind);
    // Internal is switched to binary because its JSON form does not serialize on a worker, and
    // this test needs a worker save that can be overtaken.
    node_.internalDataContainer->dataContainerDefinitionHistory.back().serializationFormat =
        SerializationFormat::Binary;
    node_.internalDataContainer->serializeOnThread = true;
    auto container = Container(kind);
    auto coins = std::make_shared<SmartProperty<std::int32_t>>(1);
    PropertyDataMap map{{"coins", Record("coins", coins)}};
    std::vector<std::pair<bool, std::string>> answers;
    container->SaveAll(map, false, [&](bool ok, const std::string& e) { answers.emplace_back(ok, "async:" + e); });
    coins->SetValue(2);
    container->SaveAll(map, true, [&](bool ok, const std::string& e) { answers.emplace_back(ok, "sync:" + e); });
    ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return answers.size() >= 2; }));
    // The forced save answers inside its call, while the worker's answer waits for the queue to be
    // drained, so "sync" comes first although it was requested second. The overtaken save still
    // reports success.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, "sync:"}, {true, "async:"}}));

    Reopen();
    PropertyDataMap loaded;
    ASSERT_TRUE(Container(kind)->TryLoadAll(loaded, nullptr));
    EXPECT_EQ(Read<std::int32_t>(loaded, "coins"), 2);
  }
}

TEST_F(DataContainerTest, PartialSavesAndDeletesKeepTheOtherProperties) {
  for (const char* kind : {"Local", "Internal"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(SaveAll(*Container(kind), Mixed()));
    auto container = Container(kind);  // nothing loaded yet
    bool saved = false;
    // The save has to merge into what is stored: this container has not loaded the other three
    // properties, and writing just its own record would lose them.
    container->SaveProperty(
        Value<std::int32_t>("coins", 99), true,
        [&](const PropertyDataPtr& p, bool ok, const std::string&) { saved = ok && p->Key() == "coins"; });
    EXPECT_TRUE(saved);
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    // "unknown" is not stored, so the first two calls answer false. The third succeeds with
    // "music" in its list, which shows that the failed first call had not removed it. An empty
    // list counts as success.
    container->DeleteProperties({"music", "unknown"}, true, record);
    container->DeleteProperty("unknown", true, record);
    container->DeleteProperties({"music", "volume"}, true, record);
    container->DeleteProperties({}, true, record);
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, true}));

    PropertyDataMap loaded;
    ASSERT_TRUE(Container(kind)->TryLoadAll(loaded, nullptr));
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_EQ(Read<std::int32_t>(loaded, "coins"), 99);
    EXPECT_EQ(Read<std::string>(loaded, "name"), "Ada");
  }
}

TEST_F(DataContainerTest, EmptySaveAllEmptiesTheContainer) {
  auto internal = Container("Internal");
  ASSERT_TRUE(SaveAll(*internal, Mixed()));
  ASSERT_TRUE(SaveAll(*internal, {}));
  EXPECT_EQ(Stored("dict_formatter_meta_-1"), "<absent>");
  EXPECT_EQ(Stored("coins"), "<absent>");
  auto local = Container("Local");
  // Nothing of Local is stored yet, and an empty save must still leave a store that loads as an
  // empty map.
  ASSERT_TRUE(SaveAll(*local, {}));
  PropertyDataMap loaded;
  EXPECT_TRUE(Container("Local")->TryLoadAll(loaded, nullptr));
  EXPECT_TRUE(loaded.empty());
}

TEST_F(DataContainerTest, JsonFormOnWorkerSettingWarnsAndAnswersAtOnce) {
  node_.internalDataContainer->serializeOnThread = true;
  auto internal = Container("Internal");
  bool answered = false;
  // The save is unforced and a worker is configured, but JSON is serialized within the call. The
  // flag takes the value of ok, so it proves an answer that is both immediate and successful.
  internal->SaveAll(Mixed(), false, [&](bool ok, const std::string&) { answered = ok; });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(Logged("Serialization on thread is not supported by JSON serializer."));
}

TEST_F(DataContainerTest, UnstorableValueFailsTheSaveWithItsError) {
  for (const char* kind : {"Local", "Internal"}) {
    SCOPED_TRACE(kind);
    auto container = Container(kind);
    std::string error;
    // Starts true so that a callback that never runs fails the check. Both kinds refuse the 64-bit
    // integer, and the error has to contain the property key.
    bool ok = true;
    container->SaveAll({{"odd", Record("odd", std::make_shared<SmartProperty<int64_t>>(1))}}, true,
                       [&](bool result, const std::string& e) { ok = result, error = e; });
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("odd"), std::string::npos);
  }
}

TEST_F(DataContainerTest, ReadOnlyReadsGiveStoredValueOrDefault) {
  ASSERT_TRUE(SaveAll(*Container("Local"), Mixed()));
  // No load is requested here, so the getter on a new container reaches the stored data itself.
  // Asking for the integer coins as a string gives the default "x" instead of converting 50.
  auto local = Container("Local");
  EXPECT_EQ(local->GetPropertyValue<std::int32_t>("coins", 0), 50);
  EXPECT_EQ(local->GetPropertyValue<std::int32_t>("missing", 17), 17);
  EXPECT_TRUE(Logged("Property not found: missing"));
  EXPECT_EQ(local->GetPropertyValue<std::string>("coins", "x"), "x");
}

// The bodies are empty because the test depends on which interfaces the type declares, not on what
// it formats. Declaring both makes the choice of container kind a real question.
struct BothFormatter : DictionaryProviderFormatter, IStringContainerFormatter, IDictionaryContainerFormatter {
  void PushData(std::string_view, std::string_view) override {}
  std::string PullData() const override { return {}; }
  void PushAllData(StringMap) override {}
  void PushSelectedData(const StringMap&) override {}
  void PushData(std::string_view, std::string) override {}
  const StringMap& PullAllData() const override { return cache_; }
  const std::string* PullData(std::string_view) const override { return nullptr; }
  void DeleteKey(std::string_view) override {}
};

TEST_F(DataContainerTest, KindFollowsTheFormatterAndBadStacksGiveNoContainer) {
  // Formatters are created by name, so the type and its interfaces must be registered first. With
  // both interfaces present, the string container is chosen.
  Engine::Types::Register<BothFormatter>("Test.Data.BothFormatter")
      .Base<DictionaryProviderFormatter>()
      .Implements<IStringContainerFormatter>()
      .Implements<IDictionaryContainerFormatter>();
  EXPECT_EQ(DataContainerUtility::CreateDataContainer("Test.Data.BothFormatter")->ClassName(),
            "StringSerializedDataContainer");
  EXPECT_EQ(DataContainerUtility::CreateDataContainer(DataConfigNode::DictionaryFormatterTypeName)->ClassName(),
            "DictionaryDataContainer");
  EXPECT_EQ(DataContainerUtility::CreateDataContainer("Halvorn.Data.DictionaryProviderFormatter"), nullptr);
  EXPECT_EQ(DataContainerUtility::CreateDataContainer("No.Such.Formatter"), nullptr);
  EXPECT_TRUE(Logged("Invalid formatter type."));

  // This is a reference into node_, so each edit below changes the stack that the next
  // CreateForStack call is given.
  auto& stack = node_.dataContainers.front()->dataContainerDefinitionHistory.back();
  stack.providerTypeName = "No.Such.Provider";
  EXPECT_EQ(DataContainerUtility::CreateForStack(*node_.dataContainers.front(), stack, ""), nullptr);
  EXPECT_TRUE(
      Logged("Could not load provider type 'No.Such.Provider'. Check configuration of Data Containers in Data "
             "Config to fix the issue."));
  stack.providerTypeName = "Halvorn.Data.StringContainerToDictionaryProviderFormatter";
  EXPECT_EQ(DataContainerUtility::CreateForStack(*node_.dataContainers.front(), stack, ""), nullptr);

  // Setting up the container directly bypasses the choice by formatter, so the dictionary
  // container has to check the formatter type itself.
  auto dictionary = std::make_shared<DictionaryDataContainer>();
  EXPECT_FALSE(dictionary->SetupProvider(std::make_shared<PreferencesDataProvider>(store_),
                                         DataConfigNode::StringFormatterTypeName, SerializationFormat::Binary));
  EXPECT_TRUE(
      Logged("Invalid Formatter type 'Halvorn.Data.StringContainerToDictionaryProviderFormatter'. Formatter is "
             "required to implement IDictionaryFormatter interface. Possible invalid remote config "
             "manipulation."));
  EXPECT_EQ(DataContainerUtility::CreateAndSetupDataContainer("Nope", nullptr, &node_), nullptr);
  EXPECT_TRUE(Logged("Data Container Config with key 'Nope' not found."));
  EXPECT_NE(DataContainerUtility::CreateAndSetupDataContainer(
                "Internal", std::make_shared<PreferencesDataProvider>(store_), &node_),
            nullptr);
}

TEST_F(DataContainerTest, ProfileDataIsClearedAndReportedEmpty) {
  ASSERT_TRUE(SaveAll(*Container("Local", "7"), Mixed()));
  // This container belongs to profile "8" but asks about and clears "7", so the profile passed to
  // the call decides which keys are touched.
  auto local = Container("Local", "8");
  bool empty = false;
  local->IsProfileEmpty("7", [&](bool, bool e) { empty = e; });
  EXPECT_FALSE(empty);
  bool cleared = false;
  local->ClearProfileData("7", [&](bool ok) { cleared = ok; });
  EXPECT_TRUE(cleared);
  local->IsProfileEmpty("7", [&](bool, bool e) { empty = e; });
  EXPECT_TRUE(empty);
  EXPECT_EQ(Stored("7#chunk_0_0"), "<absent>");
}

TEST_F(DataContainerTest, SequentialInitializationStopsAtTheFirstFailure) {
  auto ready = Container("Local");
  ready->Deinitialize();
  auto noProvider = std::make_shared<StringSerializedDataContainer>();
  auto other = Container("Internal");
  other->Deinitialize();
  bool result = true;
  // The null entry is skipped, the container without a provider fails, and the one after it is
  // left alone. Ready was initialized before the failure and stays so. The second call confirms
  // that null is not itself a failure.
  DataContainerUtility::InitializeContainersSequentially(
      std::vector<DataContainerPtr>{ready, nullptr, noProvider, other}, [&](bool ok) { result = ok; });
  EXPECT_FALSE(result);
  EXPECT_TRUE(ready->IsInitialized());
  EXPECT_FALSE(other->IsInitialized());
  DataContainerUtility::InitializeContainersSequentially(std::vector<DataContainerPtr>{nullptr, other}, true,
                                                         [&](bool ok) { result = ok; });
  EXPECT_TRUE(result);
  EXPECT_TRUE(other->IsInitialized());
}

}  // namespace
}  // namespace Halvorn::Data

namespace Halvorn::Data {
namespace {

using Action = IDataProvider::Action;

struct TwoCopies : IConflictingDataProviders {
  std::shared_ptr<IDataProvider> current, alternative;
  std::shared_ptr<IDataProvider> CurrentDataProvider() const override { return current; }
  std::shared_ptr<IDataProvider> AlternativeDataProvider() const override { return alternative; }
};

TEST_F(DataContainerTest, ProviderConflictIsPassedOnWithReadOnlyCopies) {
  auto local = Container("Local");
  auto elsewhere = std::make_shared<PreferencesDataProvider>(store_);
  elsewhere->SetDataIdentifier("0");
  auto conflict = std::make_shared<TwoCopies>();
  conflict->current = local->Provider();
  conflict->alternative = elsewhere;
  int useCurrentCalls = 0;
  Action useCurrent = [&] { ++useCurrentCalls; };
  Action none = [] {};

  // Raised before anything listens. The final count of one call shows that the container does not
  // pick the current copy by itself when it has no listener.
  Testing::RaiseEvent(local->Provider()->DataUpdateConflict, IDataProvider::ConflictMap{{"save", conflict}}, useCurrent,
                      none, none);
  DataContainer::ConflictMap seen;
  local->DataConflict.Connect(
      [&](const DataContainer::ConflictMap& map, const Action& current, const Action&, const Action&) {
        seen = map;
        current();
      });
  Testing::RaiseEvent(local->Provider()->DataUpdateConflict, IDataProvider::ConflictMap{{"save", conflict}}, useCurrent,
                      none, none);
  ASSERT_EQ(seen.size(), 1u);
  // The current side is the very container whose provider raised the event, while the alternative
  // is a separate container around the other provider, not yet initialized.
  EXPECT_EQ(seen.at("save").CurrentDataContainer, local);
  auto copy = std::dynamic_pointer_cast<StringSerializedDataContainer>(seen.at("save").AlternativeDataContainer);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Provider(), elsewhere);
  EXPECT_EQ(useCurrentCalls, 1);
  EXPECT_EQ(DataContainerUtility::SelectUninitializedDataContainers(seen).size(), 1u);
}

}  // namespace
}  // namespace Halvorn::Data
