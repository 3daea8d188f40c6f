/*
 * Follows property values through saves, restarts, clears and profile switches. Stop() followed by
 * Start() keeps the property objects a test holds, and loading must refresh them; after
 * NewProcess() the tests fetch their properties afresh and depend on what was stored. One test
 * replaces the store with an in-memory one that reports a failed load, to see that nothing is
 * written over data that was read in part.
 */
#include <gtest/gtest.h>

#include "engine/prefs/MemoryPreferenceStorage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStorage.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/MainThreadQueue.h"

namespace Halvorn::Data {
namespace {

using Testing::ServiceTest;

// Reads the property at the moment the framework reports its start.
std::shared_ptr<int> ValueAtStart(const std::string& key) {
  // Starts at -1, which no test here stores or uses as a default, so a handler that never ran is
  // noticed. The handler shares ownership because it runs after this function has returned.
  auto seen = std::make_shared<int>(-1);
  // Static so that the connection outlives the call. A later call replaces it, so one reader is
  // connected at a time.
  static Engine::ScopedConnection connection;
  connection = Core::InitializationSucceeded.Connect([seen, key] {
    *seen = Core::Data()->GetProperty<std::int32_t>(key, 0)->Value();
    // Reads at the first start after the call; a further start must not overwrite the value.
    connection.Disconnect();
  });
  return seen;
}

TEST_F(ServiceTest, ValuesSurviveARestartAndANewProcessBeforeTheStartIsReported) {
  ASSERT_TRUE(Start());
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0);
  coins->SetValue(50);
  EXPECT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));

  Stop();
  coins->SetValue(0);  // what the stored value must replace
  // Has to be connected before Start(), because the value is read at the moment the start is
  // reported.
  auto seen = ValueAtStart("coins");
  ASSERT_TRUE(Start());
  EXPECT_EQ(*seen, 50);
  EXPECT_EQ(coins->Value(), 50);
  // Fetching after a restart gives back the same object, so references held by callers stay good.
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", 0), coins);

  NewProcess();
  seen = ValueAtStart("coins");
  ASSERT_TRUE(Start());
  EXPECT_EQ(*seen, 50);
}

TEST_F(ServiceTest, ClearAllLeavesNoDataAndALaterSaveDoesNotBringItBack) {
  ASSERT_TRUE(Start());
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0);
  auto gems = Core::Data()->GetProperty<std::int32_t>("gems", 0);
  coins->SetValue(50);
  gems->SetValue(3);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  EXPECT_TRUE(Answer([](auto cb) { Core::Data()->ClearAll(cb); }));
  EXPECT_FALSE(Core::Data()->ContainsPropertyKey("coins"));
  // A property fetched again starts from its default and is the object the caller still holds.
  auto again = Core::Data()->GetProperty<std::int32_t>("coins", 7);
  EXPECT_EQ(again, coins);
  EXPECT_EQ(coins->Value(), 7);
  std::optional<bool> saved;
  Core::Data()->SaveProperty("coins", [&](const std::string&, bool ok) { saved = ok; });
  // The save answers later through the main thread's queue, which has to be drained for the
  // callback to run.
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return saved.has_value(); }));
  EXPECT_TRUE(*saved);
  NewProcess();
  ASSERT_TRUE(Start());
  // Both are fetched with default 1. Coins gives the 7 saved after the clear, while gems falls
  // back to 1 because its stored 3 is gone.
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", 1)->Value(), 7);
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("gems", 1)->Value(), 1);
}

TEST_F(ServiceTest, AStoreReadInPartGivesWhatItCouldReadAndNothingIsSavedOverIt) {
  ASSERT_TRUE(Start());
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(50);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  NewProcess();
  // The next run's store read the file only in part.
  Engine::Preferences::Reset();
  // Gives up the fixture's store before the same file is opened separately to copy out its values.
  store_.reset();
  auto readable = Engine::SqlitePreferenceStorage(folder_ / "preferences.sqlite").Load().values;
  auto storage = std::make_unique<Engine::MemoryPreferenceStorage>(std::move(readable));
  // Ownership moves into the store below, so this pointer is good just as long as that store
  // lives.
  Engine::MemoryPreferenceStorage* memory = storage.get();
  // Set before the store takes over the storage, so that loading through it reports the failure.
  memory->SetLoadFailure("a damaged page");
  Engine::Preferences::SetStore(std::make_shared<Engine::PreferenceStore>(std::move(storage)));

  ASSERT_TRUE(Start());
  const std::string container = Core::Data()->DefaultContainerKey();
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0);
  EXPECT_EQ(coins->Value(), 50);
  // The value was readable, yet the container is marked as not correctly loaded, and that goes
  // with the refused save below.
  EXPECT_FALSE(Core::Data()->IsDataFormatCorrect(container));

  coins->SetValue(0);
  EXPECT_FALSE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  // No write reached the storage at all, so the failed answer does not hide a partial save.
  EXPECT_EQ(memory->ApplyCount(), 0);
}

TEST_F(ServiceTest, ProfilesKeepTheirValuesApart) {
  const std::string profiles = R"("profiles":[{"key":"First","uniqueIdentifier":""},)"
                               R"({"key":"Second","uniqueIdentifier":"7"}],)";
  const std::string section = "\"data\": {";
  ASSERT_NE(configText_.find(section), std::string::npos);
  configText_.insert(configText_.find(section) + section.size(), profiles);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Core::Data()->CurrentProfileKey(), "First");
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0);
  coins->SetValue(50);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));

  Core::Data()->SwitchProfile("Second");
  // The switch restarts the framework. The loop runs while it is not initialized, so it relies on
  // the switch having taken it down before returning.
  for (int i = 0; i < 40 && !Core::IsInitialized(); ++i) frames_.Run();
  ASSERT_TRUE(Core::IsInitialized());
  EXPECT_EQ(Core::Data()->CurrentProfileKey(), "Second");
  EXPECT_EQ(coins->Value(), 0);  // the first profile's value does not show through
  coins->SetValue(9);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  bool prefixed = false;
  // The key names depend on the formatter, so any one of these forms will do. The "7#" in front
  // comes from the second profile's identifier and keeps its records apart from the first's.
  for (const char* key : {"7#dict_formatter_meta_0", "7#chunk_0_0", "7#0"}) prefixed |= store_->HasKey(key);
  EXPECT_TRUE(prefixed);

  Core::Data()->SwitchProfile("First");
  for (int i = 0; i < 40 && !Core::IsInitialized(); ++i) frames_.Run();
  EXPECT_EQ(coins->Value(), 50);
  std::shared_ptr<IProfileState> state;
  // Asks about a profile that is not the current one; it holds the 9 saved above, so it is not
  // empty.
  Core::Data()->GetProfileState("Second", [&](bool, const ProfileStatePtr& s) { state = s; });
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->IsEmpty());
}

}  // namespace
}  // namespace Halvorn::Data
