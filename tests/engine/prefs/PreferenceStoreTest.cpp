/*
 * Drives a PreferenceStore over storage kept in memory, so that both sides can be checked: what
 * the store answers, and what reaches the storage when Save is called. Set and delete calls change
 * the store's own values at once, while the storage changes only on a successful Save. The storage
 * can be told to fail its load or its writes, which shows that pending changes outlive a failed
 * Save and that a partly read storage refuses saves until DeleteAll. The last test covers the
 * process-wide store behind Preferences, which has to be reset before and after use.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs/MemoryPreferenceStorage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "tests/support/CapturedDiagnostics.h"

using Engine::IPreferenceStore;
using Engine::MemoryPreferenceStorage;
using Engine::PreferenceMap;
using Engine::PreferenceStore;

namespace {

// A store over memory storage that the test can still inspect.
struct MemoryStore {
  explicit MemoryStore(PreferenceMap initial = {}) {
    // The raw pointer must be taken before the move, because the move leaves `owned` empty.
    auto owned = std::make_unique<MemoryPreferenceStorage>(std::move(initial));
    storage = owned.get();
    store = std::make_unique<PreferenceStore>(std::move(owned));
  }
  IPreferenceStore& operator*() { return *store; }
  IPreferenceStore* operator->() { return store.get(); }
  // Not owned: it points into the storage that `store` holds and is valid only while that store
  // lives.
  MemoryPreferenceStorage* storage;
  std::unique_ptr<PreferenceStore> store;
};

}  // namespace

TEST(PreferenceStore, ReadsBackEachTypeAndDefaultsForMissingKeys) {
  MemoryStore store;
  store->SetString("s", "text");
  store->SetInt("i", std::numeric_limits<std::int32_t>::min());
  store->SetFloat("f", 2.5f);
  EXPECT_EQ(store->GetString("s"), "text");
  EXPECT_EQ(store->GetInt("i"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetFloat("f"), 2.5f);
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_EQ(store->GetInt("missing"), 0);
}

// No conversion takes place between types. Even the string "12" and the float 12.0 read as an
// integer give the caller's default.
TEST(PreferenceStore, ReadingAnotherTypeGivesTheDefault) {
  MemoryStore store;
  store->SetString("s", "12");
  store->SetInt("i", 12);
  store->SetFloat("f", 12.0f);
  EXPECT_EQ(store->GetInt("s", -1), -1);
  EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("i", "d"), "d");
  EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("f", "d"), "d");
  EXPECT_EQ(store->GetInt("f", -1), -1);
}

TEST(PreferenceStore, SetReplacesAValueOfAnyType) {
  MemoryStore store;
  store->SetString("k", "text");
  store->SetInt("k", 3);
  EXPECT_EQ(store->GetInt("k"), 3);
  // A key holds one value whatever its type, so the integer has replaced the string rather than
  // sitting beside it.
  EXPECT_EQ(store->GetString("k", "gone"), "gone");
}

TEST(PreferenceStore, DeleteKeyAndDeleteAll) {
  MemoryStore store;
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->DeleteKey("a");
  // Deleting a key that was never set does nothing and is no error.
  store->DeleteKey("never-set");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->HasKey("b"));
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
  store->SetInt("c", 3);
  EXPECT_TRUE(store->HasKey("c"));
}

TEST(PreferenceStore, LoadsWhatTheStorageHolds) {
  MemoryStore store(PreferenceMap{{"name", std::string("kept")}, {"count", 4}});
  EXPECT_EQ(store->GetString("name"), "kept");
  EXPECT_EQ(store->GetInt("count"), 4);
}

TEST(PreferenceStore, SaveHandsOverOnlyWhatChanged) {
  MemoryStore store(PreferenceMap{{"old", 1}, {"other", 2}});
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(store.storage->ApplyCount(), 0);  // nothing changed: no write at all

  store->SetInt("new", 3);
  store->DeleteKey("old");
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(store.storage->Stored(), (PreferenceMap{{"new", 3}, {"other", 2}}));

  // The clear has to reach the storage before the new value does. "new" and "other" from the save
  // before must go, and "after", set once the clear was made, must stay.
  store->DeleteAll();
  store->SetString("after", "x");
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(store.storage->Stored(), (PreferenceMap{{"after", std::string("x")}}));
}

// One set and one delete are pending when the write fails. Both must be in the next Save, so the
// storage ends with "k" added and "gone" removed.
TEST(PreferenceStore, FailedSaveKeepsChangesForTheNextSave) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  MemoryStore store(PreferenceMap{{"gone", 1}});
  store->SetInt("k", 5);
  store->DeleteKey("gone");
  store.storage->SetApplyResult(false);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(diagnostics.Errors(), 1);
  // This asks the concrete store, since the arrow operator gives only the interface.
  EXPECT_TRUE(store.store->HasUnsavedChanges());

  store.storage->SetApplyResult(true);
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(store.storage->Stored(), (PreferenceMap{{"k", 5}}));
  EXPECT_FALSE(store.store->HasUnsavedChanges());
}

TEST(PreferenceStore, AStorageReadOnlyInPartKeepsWhatItReadAndSavesNothingUntilCleared) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto owned = std::make_unique<MemoryPreferenceStorage>(PreferenceMap{{"kept", 1}, {"lost", 2}});
  MemoryPreferenceStorage* storage = owned.get();
  // The predicate picks the keys that can still be read: "kept" is loaded, "lost" is not, and the
  // load as a whole counts as failed.
  storage->SetLoadFailure("page 7 is damaged", [](const std::string& key) { return key == "kept"; });
  PreferenceStore store(std::move(owned));
  EXPECT_EQ(store.GetInt("kept", 0), 1);
  EXPECT_FALSE(store.HasKey("lost"));
  EXPECT_EQ(store.ReadOnlyReason(), "page 7 is damaged");
  EXPECT_EQ(diagnostics.Errors(), 2);  // the storage's report and the store's one notice

  store.SetInt("kept", 10);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  // Two errors from the load and one for each of the two refused saves make 4.
  EXPECT_EQ(diagnostics.Errors(), 4);
  EXPECT_EQ(storage->ApplyCount(), 0);
  EXPECT_TRUE(diagnostics.Contains("read-only for this run (page 7 is damaged)"));

  // Clearing gives up on purpose on what could not be read.
  store.DeleteAll();
  store.SetInt("fresh", 3);
  EXPECT_FALSE(store.IsReadOnly());
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(storage->Stored(), (PreferenceMap{{"fresh", 3}}));
}

TEST(Preferences, WithoutAnInstalledStoreUsesMemoryAndSaysSo) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Engine::Preferences::Reset();
  Engine::Preferences::Store().SetInt("k", 1);
  EXPECT_EQ(Engine::Preferences::Store().GetInt("k"), 1);
  // Store() was called twice, but the fallback is announced only once.
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);

  MemoryStore installed;
  // The store moves out of the helper, so from here `shared` keeps it and its storage alive.
  auto shared = std::shared_ptr<IPreferenceStore>(std::move(installed.store));
  Engine::Preferences::SetStore(shared);
  EXPECT_EQ(&Engine::Preferences::Store(), shared.get());
  // Values set in the fallback store are not carried over to the installed one.
  EXPECT_FALSE(Engine::Preferences::Store().HasKey("k"));
  // The installed store is process-wide and would otherwise be seen by later tests.
  Engine::Preferences::Reset();
}
