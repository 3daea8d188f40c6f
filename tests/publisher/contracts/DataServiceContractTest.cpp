// The data service as the game's typed user values use it: one persisted observable property per
// key, in the configured or named container, saved, cleared and deleted, over a real store file
// that a later run of the program reads back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/time/DateTime.h"
#include "framework/core/Core.h"
#include "framework/data/property/PropertyValueKind.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Data::ContainerKey;

// An enum of the suite's own, so that the stored kinds include an enum type. The fixture's
// constructor registers it before a row can ask for a property of it.
enum class Stage { First = 0, Second = 1, Third = 2 };

// The packaged "data" section with a second container that configures the key "gameCoins".
constexpr const char* kTwoContainers = R"({"version":1,"allowClear":true,
  "defaultDataContainerKey":"Local","defaultLocalDataContainerKey":"Local",
  "dataContainers":[
    {"key":"Local","uniqueDataIdentifier":"0","savingMode":0,
     "dataContainerDefinitionHistory":[{"providerTypeName":"Halvorn.Data.PreferencesDataProvider",
       "formatterTypeName":"Halvorn.Data.StringContainerToDictionaryProviderFormatter","serializationFormat":0,
       "enableProfileSupport":true}]},
    {"key":"Game","uniqueDataIdentifier":"7","savingMode":0,
     "propertiesDefinitions":[{"key":"gameCoins","converters":[]}],
     "dataContainerDefinitionHistory":[{"providerTypeName":"Halvorn.Data.PreferencesDataProvider",
       "formatterTypeName":"Halvorn.Data.StringContainerToDictionaryProviderFormatter","serializationFormat":0,
       "enableProfileSupport":true}]}],
  "reinitializeCoreOnProfileSwitch":true,"saveAllDataOnDeinitialization":false})";

// gtest builds a new fixture for each row, and TEST_P hands that fixture to the row's `walk`. The
// helpers are public because the rows are lambdas outside the class. A row that replaces a section
// has to do so before StartNow, since the configuration is built from the sections when the loader
// runs.
class DataServiceContract : public FrameworkContractTest,
                            public ::testing::WithParamInterface<ContractRow<DataServiceContract>> {
 public:
  DataServiceContract() { RegisterStage(); }

  static void RegisterStage() {
    // This runs again for every row, as each one constructs a fixture, so both registrations are
    // repeated within one process.
    Engine::Types::RegisterEnum<Stage>("Contracts.Stage")
        .Value("First", Stage::First)
        .Value("Second", Stage::Second)
        .Value("Third", Stage::Third);
    Halvorn::Data::PropertyValueKinds::RegisterEnum<Stage>();
  }

  // A failed ASSERT leaves only this function: the test is marked as failed, but the calling row
  // carries on with its next line.
  void StartNow() { ASSERT_TRUE(Start()) << "the framework did not start"; }
  // The service reports the end of a save through the callback that Answer supplies; the outcome
  // comes back as the bool that rows assert before they restart.
  bool SaveAll() {
    return Answer([](auto done) { Core::Data()->SaveAll(done); });
  }
  // A later run of the program over the same store file, started.
  void Restart() {
    // NewProcess has to come first: it resets per-run state and installs the configuration loader
    // again with the same sections, so a section set before the first start also holds for the
    // second. Rows then ask for their properties anew instead of reading pointers from the earlier
    // run.
    NewProcess();
    StartNow();
  }

  // Every kind the game stores: a fresh key reads its default; both callers get one object; a
  // saved change is what a later run reads, whatever default it passes.
  template <class T>
  void Persists(const std::string& key, const T& defaultValue, const T& changed) {
    // One row calls this for several kinds, so the key is added to failure messages to tell which
    // kind broke.
    SCOPED_TRACE(key);
    StartNow();
    const auto property = Core::Data()->GetProperty<T>(key, defaultValue);
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->Value() == defaultValue);
    // The second call passes another default on purpose: the key decides which object is returned,
    // not the default.
    EXPECT_EQ(Core::Data()->GetProperty<T>(key, changed), property) << "every caller gets the same object";
    property->SetValue(changed);
    ASSERT_TRUE(SaveAll());
    Restart();
    // Reading with the old default proves the value came from the store. For "launches", 12 means
    // it was saved, while 0 would mean it was lost.
    EXPECT_TRUE(Core::Data()->GetProperty<T>(key, defaultValue)->Value() == changed);
    // Stopping here lets the next Persists call in the same row start the framework again.
    Stop();
  }
};

const std::vector<ContractRow<DataServiceContract>> kDataRows = {
    {"GetPropertyHandsOutOnePersistedPropertyPerKeyForEveryStoredKind",
     [](DataServiceContract& t) {
       t.Persists<int>("launches", 0, 12);
       t.Persists<bool>("soundOn", true, false);
       // Both numbers are exact in binary floating point, so comparing with == after the round
       // trip is sound.
       t.Persists<float>("volume", 0.5f, 0.25f);
       t.Persists<std::string>("language", "", "French");
       const auto date = *Engine::DateTime::FromCalendar(2024, 5, 17, 9, 30, 0, 0, Engine::DateTimeKind::Utc);
       // Goes from no value to a value, so the stored form has to tell an empty optional from a
       // date.
       t.Persists<std::optional<Engine::DateTime>>("lastGift", std::nullopt, date);
       t.Persists<Stage>("stage", Stage::First, Stage::Third);
     }},
    {"GetPropertyRaisesValueChangedWhenItsValueIsWritten",
     [](DataServiceContract& t) {
       t.StartNow();
       const auto property = Core::Data()->GetProperty<int>("coins", 5);
       std::vector<int> seen;
       // `seen` is declared before the connection and so outlives it; the handler holds a
       // reference to it.
       const Engine::ScopedConnection changed = property->ValueChanged.Connect([&](int v) { seen.push_back(v); });
       // Writes the value the property already has, which must raise nothing. If each write raised
       // the event, `seen` would be {5, 9} instead of {9}.
       property->SetValue(5);
       property->SetValue(9);
       EXPECT_EQ(seen, std::vector<int>{9});
     }},
    {"DefaultContainerKeyIsTheConfiguredDefaultContainer",
     [](DataServiceContract& t) {
       t.StartNow();
       EXPECT_EQ(Core::Data()->DefaultContainerKey(), "Local");
     }},
    {"GetPropertyOfAConfiguredKeyUsesItsConfiguredContainer",
     [](DataServiceContract& t) {
       t.SetSection("data", kTwoContainers);
       t.StartNow();
       t.log_.Clear();
       // The caller names "Local", but the section configures this key under "Game", so the
       // configured container wins and a warning says so.
       const auto coins = Core::Data()->GetProperty<int>("gameCoins", 0, ContainerKey{"Local"});
       EXPECT_TRUE(t.Logged(Severity::Warning, "Container 'Game' will be used for this property"));
       coins->SetValue(40);
       // Without a container named, a configured key still lands in its own container.
       Core::Data()->GetProperty<int>("localCoins", 0)->SetValue(3);
       ASSERT_TRUE(t.SaveAll());
       t.Restart();
       // Both reads pass 0 as the default, so 40 and 3 can come only from what was saved.
       EXPECT_EQ(Core::Data()->GetProperty<int>("gameCoins", 0, ContainerKey{"Game"})->Value(), 40);
       EXPECT_EQ(Core::Data()->GetProperty<int>("localCoins", 0)->Value(), 3);
     }},
    {"GetPropertyInAContainerThatDoesNotExistLivesOnUnsaved",
     [](DataServiceContract& t) {
       t.StartNow();
       t.log_.Clear();
       const auto lost = Core::Data()->GetProperty<int>("lost", 1, ContainerKey{"Nowhere"});
       ASSERT_NE(lost, nullptr);
       EXPECT_EQ(t.Count(Severity::Error, "'Nowhere' is not valid data container"), 1);
       lost->SetValue(2);
       EXPECT_EQ(Core::Data()->GetProperty<int>("lost", 1, ContainerKey{"Nowhere"}), lost) << "it lives for the run";
       // The answer is not asserted, because the row is only about what the next run finds.
       t.SaveAll();
       t.Restart();
       // Asked for without a container this time: 2 would mean that the unsaved value had reached
       // the default container.
       EXPECT_EQ(Core::Data()->GetProperty<int>("lost", 1)->Value(), 1) << "and was never saved";
     }},
    {"SaveAllSavesEveryContainer",
     [](DataServiceContract& t) {
       t.SetSection("data", kTwoContainers);
       t.StartNow();
       // "gameCoins" belongs to "Game" and "name" to no configured container, so a single SaveAll
       // has to reach both containers.
       Core::Data()->GetProperty<int>("gameCoins", 0)->SetValue(8);
       Core::Data()->GetProperty<std::string>("name", "")->SetValue("Ada");
       ASSERT_TRUE(t.SaveAll());
       t.Restart();
       EXPECT_EQ(Core::Data()->GetProperty<int>("gameCoins", 0)->Value(), 8);
       EXPECT_EQ(Core::Data()->GetProperty<std::string>("name", "")->Value(), "Ada");
     }},
    {"ClearAllClearsEveryContainerAndItsStoredValues",
     [](DataServiceContract& t) {
       t.SetSection("data", kTwoContainers);
       t.StartNow();
       Core::Data()->GetProperty<int>("gameCoins", 0)->SetValue(8);
       Core::Data()->GetProperty<int>("launches", 0)->SetValue(4);
       // Without this save the store would hold nothing to clear, and the zeros after the restart
       // would prove nothing. No save follows ClearAll, so the clearing itself has to reach the
       // store.
       ASSERT_TRUE(t.SaveAll());
       ASSERT_TRUE(t.Answer([](auto done) { Core::Data()->ClearAll(done); }));
       t.Restart();
       EXPECT_EQ(Core::Data()->GetProperty<int>("gameCoins", 0)->Value(), 0);
       EXPECT_EQ(Core::Data()->GetProperty<int>("launches", 0)->Value(), 0);
     }},
    {"DeletePropertyRemovesThePropertyAndItsStoredValue",
     [](DataServiceContract& t) {
       t.StartNow();
       Core::Data()->GetProperty<int>("launches", 0)->SetValue(4);
       // The control value: it must still read 6 after the restart, showing that the deletion
       // touched just the named key.
       Core::Data()->GetProperty<int>("kept", 0)->SetValue(6);
       ASSERT_TRUE(t.SaveAll());
       ASSERT_TRUE(t.Answer([](auto done) { Core::Data()->DeleteProperty("launches", done); }));
       // Checked before the restart, so it covers the running service; the reads after the restart
       // cover the store.
       EXPECT_FALSE(Core::Data()->ContainsPropertyKey("launches"));
       t.Restart();
       EXPECT_EQ(Core::Data()->GetProperty<int>("launches", 0)->Value(), 0);
       EXPECT_EQ(Core::Data()->GetProperty<int>("kept", 0)->Value(), 6);
     }},
};

// An ASSERT inside a row's lambda returns from that lambda, which ends the walk, and the fixture's
// destructor still stops the framework.
TEST_P(DataServiceContract, Operation) { GetParam().walk(*this); }

// gtest needs case names to be unique within the suite, so a new row wants an operation text of
// its own.
INSTANTIATE_TEST_SUITE_P(Operations, DataServiceContract, ::testing::ValuesIn(kDataRows),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
