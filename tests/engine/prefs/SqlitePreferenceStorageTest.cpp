/*
 * Saves preferences to a file through one store, lets that store close, then opens another on the
 * same folder, so the values read back come from the file and not from memory. The inner braces in
 * the tests mark the life of each store and have to stay for that reason. Two further tests put
 * something else where the file belongs before opening, and check that Save then reports failure.
 */
#include "engine/prefs/SqlitePreferenceStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

class SqlitePreferences : public ::testing::Test {
 protected:
  std::shared_ptr<Engine::IPreferenceStore> Open() { return Engine::Preferences::OpenInFolder(folder_.Path()); }
  std::filesystem::path File() const { return folder_ / std::string(Engine::Preferences::FileName); }

  Halvorn::Testing::TempFolder folder_;
};

// Binary mode keeps line ends as they are, so that the comparison is byte for byte.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(SqlitePreferences, SavedValuesSurviveReopening) {
  // 4 MiB and 3 bytes, 4194307 in all, so the value is large and no round number of blocks.
  const std::string large(4 * 1024 * 1024 + 3, 'x');
  // The length is given because a string built from the bare literal would end at the zero byte,
  // after "a".
  const std::string withZero("a\0b", 3);
  {
    auto store = Open();
    store->SetString("large", large);
    store->SetString("zero", withZero);
    store->SetString("empty", "");
    store->SetString("unicode", "h\xC3\xA9llo \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
    store->SetInt("max", std::numeric_limits<std::int32_t>::max());
    store->SetInt("min", std::numeric_limits<std::int32_t>::min());
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetFloat("inf", -std::numeric_limits<float>::infinity());
    store->SetFloat("whole", 3.0f);
    ASSERT_TRUE(store->Save());
  }
  auto store = Open();
  EXPECT_EQ(store->GetString("large"), large);
  EXPECT_EQ(store->GetString("zero"), withZero);
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString("unicode"), "h\xC3\xA9llo \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  // NaN is unequal to itself, so it cannot be compared with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
  // A whole-number float stays a float, not an integer.
  EXPECT_EQ(store->GetFloat("whole"), 3.0f);
  EXPECT_EQ(store->GetInt("whole", -1), -1);
}

TEST_F(SqlitePreferences, DeletionsPersistAndUnsavedChangesDoNot) {
  {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    ASSERT_TRUE(store->Save());
    store->DeleteKey("a");
    ASSERT_TRUE(store->Save());
    // The store closes with this change pending. Closing does not save, so the next store reads 2
    // again.
    store->SetInt("b", 20);  // never saved
  }
  {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    // The clear and the new key go into one Save: "b" and "c" must be gone after reopening while
    // "d" is there.
    store->DeleteAll();
    store->SetInt("d", 4);
    ASSERT_TRUE(store->Save());
  }
  auto store = Open();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(SqlitePreferences, AFileThatIsNotAStoreIsReportedAndLeftAlone) {
  const std::string garbage = "this is not a database, but someone's data all the same\n";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store opens.
  std::ofstream(File(), std::ios::binary) << garbage;
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto store = Open();
  EXPECT_GE(diagnostics.Errors(), 1);
  store->SetInt("k", 1);
  EXPECT_EQ(store->GetInt("k"), 1);  // the game goes on in memory
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(ReadAll(File()), garbage);
}

TEST_F(SqlitePreferences, AStoreThatCannotBeCreatedFailsItsSave) {
  // A directory of that name keeps a file from being created there. The check is on Save's result
  // and not only on the report, as callers go by the result.
  std::filesystem::create_directory(File());  // a folder where the file should be
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto store = Open();
  store->SetInt("k", 1);
  EXPECT_FALSE(store->Save());
  EXPECT_GE(diagnostics.Errors(), 1);
}
