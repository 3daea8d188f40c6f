/*
 * Drives the data service through a stored-data conflict and checks what listeners hear and how
 * the outcome is reported. The fixture writes a test provider into the config text by its type
 * name, and that provider raises a conflict while it initializes. The tests start the framework,
 * connect handlers to the service's events, and only then initialize the "Local" container. The
 * choice made on the conflict object travels back to a callback in the provider, which records it
 * in a static list and raises the resolution report. The last test uses the conflict objects
 * alone, without a running service.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "framework/data/providers/PreferencesDataProvider.h"
#include "tests/support/DataServiceFixture.h"

namespace Halvorn::Data {
namespace {

// A provider that keeps two copies of its data and finds them different on every start: it
// reports a conflict for the default profile and answers the choice with a resolution report.
class TwoCopyProvider : public PreferencesDataProvider {
 public:
  // Static because the container creates the provider from its type name, so a test has no
  // instance to ask. The fixture's constructor clears both fields to keep one test's choices out
  // of the next.
  static inline std::vector<std::string> choices;
  // Sent along with the resolution report. Left cleared, the first test gets a successful status;
  // filled with a text, the second gets a failed one.
  static inline std::string resolutionError;

  // The conflict goes out from inside the base class's completion, before the caller hears the
  // result. The lambda holds a plain this, so the provider must still exist when the base calls
  // back.
  void Initialize(Callback callback) override {
    PreferencesDataProvider::Initialize([this, callback](bool ok) {
      ReportConflict();
      if (callback) callback(ok);
    });
  }

 private:
  // Both copies are plain preference providers, not TwoCopyProvider, so initializing them raises
  // no further conflict.
  struct Pair : IConflictingDataProviders {
    std::shared_ptr<IDataProvider> current = std::make_shared<PreferencesDataProvider>();
    std::shared_ptr<IDataProvider> alternative = std::make_shared<PreferencesDataProvider>();
    std::shared_ptr<IDataProvider> CurrentDataProvider() const override { return current; }
    std::shared_ptr<IDataProvider> AlternativeDataProvider() const override { return alternative; }
  };

  void ReportConflict() {
    Raise(WillCheckDataConflict);
    auto pair = std::make_shared<Pair>();
    // Both copies take this provider's identifier and formatter, so they look up the same records
    // and read them in the same form.
    for (const auto& copy : {pair->current, pair->alternative}) {
      copy->SetDataIdentifier(DataIdentifier());
      copy->SetFormatterObject(FormatterObject());
    }
    // Builds a callback that first notes its name and then reports the resolution. The error text
    // is read when the callback runs, not when the conflict is raised.
    auto choose = [this](std::string choice) {
      return [this, choice] {
        choices.push_back(choice);
        Raise(DataConflictResolutionFinished, false, resolutionError);
      };
    };
    // The three callbacks are told apart by position: current, alternative, failed.
    // DataContainerConflict takes them in the same order in the last test.
    Raise(DataUpdateConflict, ConflictMap{{"", pair}}, choose("current"), choose("alternative"), choose("failed"));
    Raise(DataConflictChecked);
  }
};

class ConflictTest : public Testing::ServiceTest {
 protected:
  ConflictTest() {
    // The config refers to the provider by this string, so the registration has to be in place
    // before Start() creates the containers.
    Engine::Types::Register<TwoCopyProvider>("Tests.Data.TwoCopyProvider").Base<PreferencesDataProvider>();
    TwoCopyProvider::choices.clear();
    TwoCopyProvider::resolutionError.clear();
    const std::string section = "\"data\": {";
    // The text goes in right after the opening brace of the section and ends with a comma because
    // other members follow. Automatic initialization is off so that a test can connect its
    // handlers before the conflict is raised.
    configText_.insert(configText_.find(section) + section.size(),
                       R"("dataContainers":[{"key":"Local","uniqueDataIdentifier":"0","initializeAutomatically":false,)"
                       R"("initializeConflictingContainers":true,"dataContainerDefinitionHistory":[)"
                       R"({"providerTypeName":"Tests.Data.TwoCopyProvider",)"
                       R"("formatterTypeName":"Halvorn.Data.StringContainerToDictionaryProviderFormatter"}]}],)");
  }
};

TEST_F(ConflictTest, AReportedConflictIsAnnouncedResolvedAndFinished) {
  ASSERT_TRUE(Start());
  std::shared_ptr<IDataConflict> conflict;
  std::shared_ptr<IDataConflictResolutionStatus> status;
  Engine::ScopedConnection a = Core::Data()->DataConflict.Connect([&](const auto& c) { conflict = c; });
  Engine::ScopedConnection b = Core::Data()->DataConflictResolutionFinished.Connect([&](const auto& s) { status = s; });
  // No frames are run before the assertions, so the conflict has to be announced before this call
  // returns.
  Core::Data()->InitializeDataContainer("Local");
  ASSERT_TRUE(conflict);
  EXPECT_FALSE(conflict->IsResolved());
  ASSERT_TRUE(conflict->GetCurrentReadOnlyDataContainer("Local"));
  EXPECT_TRUE(conflict->GetAlternativeReadOnlyDataContainer("Local")->IsInitialized());
  // An unknown container key gives null rather than an empty container.
  EXPECT_EQ(conflict->GetCurrentReadOnlyDataContainer("Other"), nullptr);
  conflict->UseAlternativeData();
  conflict->UseCurrentData();  // resolved already: no second choice
  EXPECT_EQ(TwoCopyProvider::choices, std::vector<std::string>{"alternative"});
  EXPECT_TRUE(conflict->IsResolved());
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->IsSuccessful());
  EXPECT_EQ(status->ConflictingDataContainersKeys(), std::vector<std::string>{"Local"});
}

TEST_F(ConflictTest, AResolutionErrorFailsOnlyItsContainer) {
  TwoCopyProvider::resolutionError = "copy unreadable";
  ASSERT_TRUE(Start());
  std::shared_ptr<IDataConflictResolutionStatus> status;
  // Chooses from inside the announcement itself, so the resolution handler must be connected
  // before the container is initialized below.
  Engine::ScopedConnection a = Core::Data()->DataConflict.Connect([](const auto& c) { c->UseCurrentData(); });
  Engine::ScopedConnection b = Core::Data()->DataConflictResolutionFinished.Connect([&](const auto& s) { status = s; });
  Core::Data()->InitializeDataContainer("Local");
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->IsSuccessful());
  EXPECT_FALSE(status->IsDataContainerConflictResolutionSuccessful("Local"));
  // A container other than the failing one still reads as successful in the same status.
  EXPECT_TRUE(status->IsDataContainerConflictResolutionSuccessful("Internal"));
  ASSERT_TRUE(status->GetDataContainerConflictResolutionError("Local"));
  EXPECT_EQ(*status->GetDataContainerConflictResolutionError("Local"), "copy unreadable");
}

TEST_F(ConflictTest, AConflictNobodyListensToIsLogged) {
  ASSERT_TRUE(Start());
  Core::Data()->InitializeDataContainer("Local");
  EXPECT_TRUE(
      Logged("DataService SignalPendingDataConflict Data Conflict occured, but DataConflict event is not "
             "subscribed to. This will cause unexpected behaviour of data. Make sure you subscribe to "
             "DataConflict event at initialization."));
}

TEST(DataConflictObjects, ChoosingForAllLeavesResolvedContainersAsTheyWere) {
  std::vector<std::string> calls;
  auto make = [&](std::string key) {
    // The conflict needs no provider or data here, since the test looks just at which callbacks
    // run.
    return std::make_shared<DataContainerConflict>(
        nullptr, DataContainer::ConflictMap{}, [&calls, key] { calls.push_back(key + " current"); },
        [&calls, key] { calls.push_back(key + " alternative"); }, [&calls, key] { calls.push_back(key + " failed"); });
  };
  Halvorn::Data::DataConflict conflict;
  conflict.DataContainersConflicts()["A"] = make("A");
  conflict.DataContainersConflicts()["B"] = make("B");
  // Settles A alone. The choice for all then reaches B, and the failure after it finds nothing
  // open, so the calls are "A current" and "B alternative".
  conflict.DataContainersConflicts()["A"]->UseCurrentData();
  conflict.UseAlternativeData();
  conflict.ConflictResolutionFailed();
  EXPECT_EQ(calls, (std::vector<std::string>{"A current", "B alternative"}));
  EXPECT_TRUE(conflict.IsResolved());
  // With no containers in it, a conflict counts as resolved.
  EXPECT_TRUE(Halvorn::Data::DataConflict().IsResolved());
}

}  // namespace
}  // namespace Halvorn::Data
