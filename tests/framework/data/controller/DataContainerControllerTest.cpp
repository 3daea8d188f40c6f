/*
 * Checks when a container controller saves, what it does with loaded records, and how it treats
 * old, versioned or unreadable data. Tests prepare the configuration, the property registry and
 * often the store, then start the controller, which loads what is stored into the registry.
 * Afterwards they raise host events or change properties and ask what a later run would read. The
 * order matters: a property held before the start receives the loaded value, while one requested
 * later finds the loaded record.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "framework/data/controller/ISmartPropertyConverter.h"
#include "tests/support/CaseNames.h"
#include "tests/support/DataControllerFixture.h"
#include "tests/support/RaiseEvent.h"

namespace Halvorn::Data {
namespace {

using Testing::ControllerTest;

enum class Trigger { PauseTrue, PauseFalse, Quit, Create, Change, Remove };

struct TriggerCase {
  SavingMode mode;
  Trigger trigger;
  std::optional<std::int32_t> stored;  // what a later run reads for "coins"
};

// Both arrays are indexed by enum value, so their order has to match the declarations of
// SavingMode and Trigger. The result, such as "Minimal_Quit", also serves as a test name, where
// GoogleTest accepts letters, digits and underscores.
std::string CaseName(const TriggerCase& c) {
  static constexpr const char* kModes[] = {"Minimal", "Aggresive", "ManualOnly"};
  static constexpr const char* kTriggers[] = {"PauseTrue", "PauseFalse", "Quit", "Create", "Change", "Remove"};
  return std::string(kModes[static_cast<int>(c.mode)]) + "_" + kTriggers[static_cast<int>(c.trigger)];
}
// GoogleTest finds this function by argument lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << CaseName(c); }

class SaveTriggerTest : public ControllerTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SaveTriggerTest, SavesOnTheTriggersOfItsMode) {
  const TriggerCase c = GetParam();
  config_->savingMode = c.mode;
  // For the host events the property exists before the controller starts, so its creation cannot
  // itself cause a save.
  const bool before = c.trigger == Trigger::PauseTrue || c.trigger == Trigger::PauseFalse || c.trigger == Trigger::Quit;
  std::shared_ptr<SmartProperty<std::int32_t>> coins;
  if (before) coins = properties_->GetProperty<std::int32_t>("coins", 5);
  DataContainerController& controller = Start();
  ASSERT_EQ(started_, true);
  // These two triggers need a known starting point: 5 is saved explicitly, so a trigger that does
  // not save leaves 5 behind.
  if (c.trigger == Trigger::Change || c.trigger == Trigger::Remove) {
    coins = properties_->GetProperty<std::int32_t>("coins", 5);
    controller.FilterAndSavePropertiesInternal(true, nullptr);
  }
  switch (c.trigger) {
    case Trigger::PauseTrue:
      Testing::RaiseEvent(host_->ApplicationPause, true);
      break;
    case Trigger::PauseFalse:
      Testing::RaiseEvent(host_->ApplicationPause, false);
      break;
    case Trigger::Quit:
      Testing::RaiseEvent(host_->ApplicationQuit);
      break;
    case Trigger::Create:
      properties_->GetProperty<std::int32_t>("coins", 5);
      break;
    case Trigger::Change:
      coins->SetValue(7);
      break;
    case Trigger::Remove:
      properties_->RemoveProperty("coins");
      break;
  }
  EXPECT_EQ(Stored<std::int32_t>("coins"), c.stored);
}

constexpr auto M = SavingMode::Minimal;
constexpr auto A = SavingMode::Aggresive;
constexpr auto O = SavingMode::ManualOnly;
const std::optional<std::int32_t> none;

// Minimal saves on pause and quit, Aggresive also on property events, and ManualOnly on none of
// them. Changing coins from 5 to 7 therefore stores 7 under Aggresive but leaves 5 under the other
// two. PauseFalse saves in no mode.
INSTANTIATE_TEST_SUITE_P(ModesAndEvents, SaveTriggerTest,
                         ::testing::Values(TriggerCase{M, Trigger::PauseTrue, 5},
                                           TriggerCase{M, Trigger::PauseFalse, none}, TriggerCase{M, Trigger::Quit, 5},
                                           TriggerCase{M, Trigger::Create, none}, TriggerCase{M, Trigger::Change, 5},
                                           TriggerCase{M, Trigger::Remove, 5}, TriggerCase{A, Trigger::PauseTrue, 5},
                                           TriggerCase{A, Trigger::PauseFalse, none}, TriggerCase{A, Trigger::Quit, 5},
                                           TriggerCase{A, Trigger::Create, 5}, TriggerCase{A, Trigger::Change, 7},
                                           TriggerCase{A, Trigger::Remove, none},
                                           TriggerCase{O, Trigger::PauseTrue, none},
                                           TriggerCase{O, Trigger::PauseFalse, none},
                                           TriggerCase{O, Trigger::Quit, none}, TriggerCase{O, Trigger::Create, none},
                                           TriggerCase{O, Trigger::Change, 5}, TriggerCase{O, Trigger::Remove, 5}),
                         Testing::NameOfCase{});

// What the registry holds of a property saved in "Local", loaded by a fresh controller and then
// asked for in container "X".
struct LoadedState {
  std::string request, loading, current;
  std::size_t moved = 0;
  std::int32_t value = 0;
  bool operator==(const LoadedState&) const = default;
};

TEST_F(ControllerTest, LoadedRecordsOfEitherFormHaveNoRequestContainer) {
  auto x = std::make_shared<Config>();
  x->key = "X";
  x->uniqueDataIdentifier = "5";
  x->dataContainerDefinitionHistory = {StringStack(SerializationFormat::Binary)};
  node_->dataContainers.push_back(x);
  std::vector<LoadedState> states;
  for (auto format : {SerializationFormat::Binary, SerializationFormat::Json}) {
    SCOPED_TRACE(format == SerializationFormat::Binary ? "binary" : "json");
    config_->dataContainerDefinitionHistory = {StringStack(format)};
    properties_->GetProperty<std::int32_t>("m", 4);
    Start().FilterAndSavePropertiesInternal(true, nullptr);
    ASSERT_EQ(Stored<std::int32_t>("m"), 4);

    // A new controller and registry act as a later run, so the value can come from the store
    // alone.
    controller_.reset();
    properties_ = std::make_shared<Properties>();
    properties_->Initialize(node_);
    Start();
    ASSERT_EQ(started_, true);
    const auto entry = properties_->GetPropertyData("m");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->RequestDataContainerKey(), "");
    LoadedState state;
    // The stored 4 wins over the default 0, and asking for "X" fills in the empty request key. The
    // record still says it was loaded from Local but now belongs to X, which counts as one move.
    state.value = properties_->GetProperty<std::int32_t>("m", 0, ContainerKey{"X"})->Value();
    state.request = entry->RequestDataContainerKey();
    state.loading = entry->LoadingDataContainerKey();
    state.current = entry->CurrentDataContainerKey();
    state.moved = properties_->MovedProperties().size();
    states.push_back(state);
    EXPECT_EQ(state, (LoadedState{"X", "Local", "X", 1, 4}));
    // Being loaded from one container and then requested in another is a move, not a conflicting
    // access, so this warning must not appear.
    EXPECT_EQ(Count("You are trying to access property 'm' from two different data containers: 'Local' and 'X'. This "
                    "is not supported. Call either GetProperty or GetTemporaryProperty for one property key."),
              0);

    // The next pass must not find this format's data, so the store is emptied along with the
    // registry.
    controller_.reset();
    properties_ = std::make_shared<Properties>();
    properties_->Initialize(node_);
    store_->DeleteAll();
  }
  EXPECT_EQ(states.front(), states.back());
}

TEST_F(ControllerTest, LoadedValuesPushedIntoHeldPropertiesAreNotSavedBackNorDeleted) {
  Store(config_->dataContainerDefinitionHistory.back(), "coins", 9);
  config_->savingMode = SavingMode::Aggresive;
  // Held before the start, this property has its 1 replaced by the stored 9, which raises
  // ValueChanged in the middle of set-up. The delete made by the handler and the save that
  // Aggresive mode makes on a change are both refused at that point, so the stored 9 survives.
  auto coins = properties_->GetProperty<std::int32_t>("coins", 1);
  std::optional<bool> deleted;
  coins->ValueChanged.Connect(
      [&](const std::int32_t&) { controller_->DeleteProperty("coins", true, [&](bool ok) { deleted = ok; }); });
  Start();
  EXPECT_EQ(started_, true);
  EXPECT_EQ(coins->Value(), 9);
  EXPECT_EQ(deleted, false);
  EXPECT_TRUE(Logged("Deleting property 'coins' is not possible while properties are being set up."));
  EXPECT_TRUE(
      Logged("Trying to save properties of data container 'Local'. Saving is not possible while properties "
             "are being set up."));
  EXPECT_EQ(Stored<std::int32_t>("coins"), 9);
  EXPECT_TRUE(properties_->ContainsPropertyKey("coins"));
}

TEST_F(ControllerTest, InitializingAStartedControllerReportsFalseSilently) {
  DataContainerController& controller = Start();
  ASSERT_EQ(started_, true);
  // Drops the messages of the first start, so that the silence of the second can be checked.
  log_.Clear();
  std::optional<bool> again;
  controller.Initialize([&](bool ok) { again = ok; });
  EXPECT_EQ(again, false);
  EXPECT_TRUE(log_.Messages().empty());
}

TEST_F(ControllerTest, ReinitializedControllerAttachesItsTriggersAgain) {
  DataContainerController& controller = Start();
  controller.Deinitialize();
  auto coins = properties_->GetProperty<std::int32_t>("coins", 4);
  Testing::RaiseEvent(host_->ApplicationQuit);
  EXPECT_EQ(Stored<std::int32_t>("coins"), std::nullopt);  // detached while stopped
  // The property made while the controller was stopped is still in the registry, so the next quit
  // after the restart saves it. A null callback is accepted.
  controller.Initialize(nullptr);
  Testing::RaiseEvent(host_->ApplicationQuit);
  EXPECT_EQ(Stored<std::int32_t>("coins"), 4);
}

TEST_F(ControllerTest, MigratesFromABinaryToAJsonStack) {
  const Stack binary = StringStack(SerializationFormat::Binary);
  Store(binary, "coins", 12);
  // The last entry of the history is the current form and earlier entries are older ones. The data
  // exists in the binary form alone, so the load has to fall back to it.
  config_->dataContainerDefinitionHistory = {binary, StringStack(SerializationFormat::Json)};
  Start();
  EXPECT_EQ(started_, true);
  EXPECT_EQ(properties_->GetProperty<std::int32_t>("coins")->Value(), 12);
  EXPECT_EQ(Stored<std::int32_t>("coins"), 12);  // written in the current form at once
  EXPECT_FALSE(controller_->IsDataCorrupted());
}

TEST_F(ControllerTest, UnreadableDataMarksTheContainerCorruptedAndRefusesSaves) {
  Store(config_->dataContainerDefinitionHistory.back(), "coins", 3);
  // Overwrites whichever of these keys exists. The percent sign is outside the base64 alphabet, so
  // the text cannot be decoded.
  for (const std::string& key : {std::string("chunk_0_0"), std::string("0")})
    if (store_->HasKey(key)) store_->SetString(key, "%%% not base64 %%%");
  std::vector<std::string> formatErrors;
  // The controller is built by hand here because both events have to be connected before
  // Initialize, which raises them during the call.
  controller_ = std::make_unique<DataContainerController>(config_, properties_, "");
  controller_->SetSceneHost(host_);
  controller_->DataFormatError.Connect([&](const std::string& key) { formatErrors.push_back(key); });
  bool failedRaised = false;
  controller_->InitializationFailed.Connect([&](DataContainerController&) { failedRaised = true; });
  controller_->Initialize([&](bool ok) { started_ = ok; });
  EXPECT_TRUE(controller_->IsDataCorrupted());
  EXPECT_EQ(started_, false);
  EXPECT_TRUE(failedRaised);
  EXPECT_EQ(formatErrors, std::vector<std::string>{"Local"});
  EXPECT_EQ(Dumps().size(), 1u);
  std::string error;
  controller_->FilterAndSavePropertiesInternal(true, [&](bool, const std::string& e) { error = e; });
  EXPECT_EQ(error,
            "Trying to save properties of data container 'Local'. Saving is not possible after data has been "
            "corrupted.");
}

// Format changes of an int property, applied in order.
class AddTen : public ISmartPropertyConverter {
 public:
  std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> property) override {
    auto typed = std::dynamic_pointer_cast<SmartProperty<std::int32_t>>(property);
    return std::make_shared<SmartProperty<std::int32_t>>(typed->Value() + 10);
  }
};
// Paired with AddTen, doubling exposes the order of conversion: 5 gives 30 when AddTen runs first
// and 20 the other way round.
class Twice : public ISmartPropertyConverter {
 public:
  std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> property) override {
    auto typed = std::dynamic_pointer_cast<SmartProperty<std::int32_t>>(property);
    return std::make_shared<SmartProperty<std::int32_t>>(typed->Value() * 2);
  }
};

TEST_F(ControllerTest, ConvertersBringStoredVersionsUpToDate) {
  Engine::Types::Register<AddTen>("Tests.Data.AddTen").Implements<ISmartPropertyConverter>();
  Engine::Types::Register<Twice>("Tests.Data.Twice").Implements<ISmartPropertyConverter>();
  // The stored version counts the converters already applied. From version 0 the value becomes (5
  // + 10) * 2 = 30, from 1 it is 5 * 2 = 10, and from 2 it stays 5. If one converter cannot be
  // created, none is applied: the last case keeps both 5 and version 0.
  struct Case {
    std::uint32_t version;
    std::vector<std::string> converters;
    std::int32_t value;
    std::uint32_t loadedVersion;
  } cases[] = {{0, {"Tests.Data.AddTen", "Tests.Data.Twice"}, 30, 2},
               {1, {"Tests.Data.AddTen", "Tests.Data.Twice"}, 10, 2},
               {2, {"Tests.Data.AddTen", "Tests.Data.Twice"}, 5, 2},
               {0, {"Tests.Data.AddTen", "Tests.Data.Unknown"}, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A fresh registry keeps the coins record of the previous case from being found again.
    properties_ = std::make_shared<Properties>();
    properties_->Initialize(node_);
    config_->propertiesDefinitions = {{"coins", c.converters}};
    Store(config_->dataContainerDefinitionHistory.back(), "coins", 5, c.version);
    Start();
    auto record = properties_->GetPropertyData("coins");
    ASSERT_TRUE(record);
    EXPECT_EQ(std::dynamic_pointer_cast<SmartProperty<std::int32_t>>(record->Property())->Value(), c.value);
    EXPECT_EQ(record->Version(), c.loadedVersion);
  }
  EXPECT_TRUE(Logged("Unable to create converter 'Tests.Data.Unknown'. Data of property 'coins' will not be updated"));
}

TEST_F(ControllerTest, ProfileQueriesWithoutProfileSupportReportEmpty) {
  config_->dataContainerDefinitionHistory.back().enableProfileSupport = false;
  DataContainerController& controller = Start();
  // Starts as false and false, so the expected pair proves that the callback ran. Without profile
  // support the query itself succeeds and the profile counts as empty.
  std::pair<bool, bool> answer{false, false};
  controller.IsProfileEmpty("7", [&](bool ok, bool empty) { answer = {ok, empty}; });
  EXPECT_EQ(answer, std::make_pair(true, true));
  EXPECT_TRUE(Logged("Is Profile Empty Profile support disabled for container 'Local'."));
}

}  // namespace
}  // namespace Halvorn::Data
