/*
 * Checks how a provider lays out a formatter's keys and values in a flat preferences store and
 * reads them back. Each data identifier has a key list under "dict_formatter_meta_" plus the
 * identifier, with the keys joined by semicolons, and a profile puts its name and "#" in front of
 * every stored key. The usual path is to push data into the formatter, save through the provider
 * and then look at the raw store entries. Loading goes the other way and uses the key list to find
 * the values. The tests rely on callbacks having run by the time a call returns.
 */
#include "framework/data/providers/PreferencesDataProvider.h"

#include <gtest/gtest.h>

#include "framework/data/formatters/StringContainerToDictionaryProviderFormatter.h"
#include "tests/support/StoreFixture.h"

namespace Halvorn::Data {
namespace {

class PreferencesDataProviderTest : public Testing::StoreTest {
 protected:
  template <class F>
  std::shared_ptr<PreferencesDataProvider> Provider(const std::string& identifier, const std::string& profile,
                                                    std::shared_ptr<F> formatter) {
    auto provider = std::make_shared<PreferencesDataProvider>(store_);
    provider->SetDataIdentifier(identifier);
    provider->SetProfileIdentifier(profile);
    // Saving and loading go through the formatter, so a refused one is reported here and not as a
    // puzzling failure later in a test.
    EXPECT_TRUE(provider->SetFormatterObject(formatter));
    return provider;
  }

  bool Save(IDataProvider& provider) {
    // Starting from false makes a callback that never ran, or ran only after SaveAll returned,
    // count as a failed save.
    bool result = false;
    provider.SaveAll([&](bool ok) { result = ok; });
    return result;
  }

  // The default text tells a missing key from one stored with an empty value.
  std::string Stored(const std::string& key) { return store_->GetString(key, "<absent>"); }
};

TEST_F(PreferencesDataProviderTest, ChunkedContainerLayoutWithAndWithoutProfile) {
  // The empty profile comes first, so the check after the loop can show that the saves under "7"
  // left the entries without a prefix alone.
  for (const std::string profile : {"", "7"}) {
    SCOPED_TRACE(profile);
    const std::string p = profile.empty() ? "" : profile + "#";
    auto formatter = std::make_shared<StringContainerToDictionaryProviderFormatter>();
    auto provider = Provider("0", profile, formatter);
    // The formatter cuts the text at 262139 characters: 600000 - 2 * 262139 = 75722 is left for
    // the third chunk.
    formatter->PushData(std::string(600000, 'z'), "0");
    ASSERT_TRUE(Save(*provider));
    Reopen();
    EXPECT_EQ(Stored(p + "dict_formatter_meta_0"), "chunk_0_0;chunk_0_1;chunk_0_2");
    EXPECT_EQ(Stored(p + "chunk_0_2"), std::string(75722, 'z'));

    auto reader = std::make_shared<StringContainerToDictionaryProviderFormatter>();
    auto again = Provider("0", profile, reader);
    again->LoadAll();
    EXPECT_EQ(reader->PullData(), std::string(600000, 'z'));

    // The reader has loaded three chunks, so it knows that chunks 1 and 2 are left over when the
    // short text needs only one. The save then removes them from the store and shortens the key
    // list.
    reader->PushData("short", "0");
    ASSERT_TRUE(Save(*again));
    Reopen();
    EXPECT_EQ(Stored(p + "dict_formatter_meta_0"), "chunk_0_0");
    EXPECT_EQ(Stored(p + "chunk_0_0"), "short");
    EXPECT_EQ(Stored(p + "chunk_0_1"), "<absent>");
    EXPECT_EQ(Stored(p + "chunk_0_2"), "<absent>");
  }
  EXPECT_EQ(Stored("dict_formatter_meta_0"), "chunk_0_0");
}

TEST_F(PreferencesDataProviderTest, NeverSavedContainerIsEmpty) {
  auto formatter = std::make_shared<DictionaryContainerFormatter>();
  auto provider = Provider("3", "", formatter);
  provider->LoadAll();
  EXPECT_TRUE(formatter->PullAllData().empty());
  bool success = false, empty = false, deleted = false;
  provider->IsProfileEmpty("", [&](bool s, bool e) { success = s, empty = e; });
  EXPECT_TRUE(success && empty);
  // Deleting a profile that has no data counts as success, so callers need not check for its
  // existence first.
  provider->DeleteProfileData("9", [&](bool ok) { deleted = ok; });
  EXPECT_TRUE(deleted);
}

TEST_F(PreferencesDataProviderTest, KeyListChangesOnlyWithItsKeys) {
  auto formatter = std::make_shared<DictionaryContainerFormatter>();
  auto provider = Provider("-1", "", formatter);
  formatter->PushAllData({{"a", "1"}, {"b", "2"}});
  ASSERT_TRUE(Save(*provider));
  EXPECT_EQ(Stored("dict_formatter_meta_-1"), "a;b");

  store_->SetString("dict_formatter_meta_-1", "marker;a;b");  // seen only if the list is rewritten
  formatter->PushData("a", "10");
  // Saving one property writes its value but touches the key list only if the set of keys changed.
  // "a" is already listed, so the marker survives. A null callback is accepted.
  provider->SaveProperty("a", nullptr);
  EXPECT_EQ(Stored("dict_formatter_meta_-1"), "marker;a;b");
  EXPECT_EQ(Stored("a"), "10");
  // "c" is a new key, so the whole list is written again from the formatter's keys, which drops
  // the marker.
  formatter->PushData("c", "3");
  provider->SaveProperty("c", nullptr);
  EXPECT_EQ(Stored("dict_formatter_meta_-1"), "a;b;c");

  // Selected saves take removed keys off the list at once but leave their values stored.
  formatter->DeleteKey("b");
  provider->SaveProperties({"a"}, nullptr);
  EXPECT_EQ(Stored("dict_formatter_meta_-1"), "a;c");
  EXPECT_EQ(Stored("b"), "2");
  // Only a full save clears the value of the removed key b, which the selected save had left in
  // the store.
  ASSERT_TRUE(Save(*provider));
  EXPECT_EQ(Stored("b"), "<absent>");
}

TEST_F(PreferencesDataProviderTest, EmptyFullSaveAndDeleteAllLeaveNothing) {
  for (bool viaDeleteAll : {false, true}) {
    SCOPED_TRACE(viaDeleteAll);
    auto formatter = std::make_shared<DictionaryContainerFormatter>();
    auto provider = Provider("-1", "", formatter);
    formatter->PushAllData({{"a", "1"}, {"b", "2"}});
    ASSERT_TRUE(Save(*provider));
    if (viaDeleteAll) {
      bool ok = false;
      provider->DeleteAll([&](bool result) { ok = result; });
      EXPECT_TRUE(ok);
      EXPECT_TRUE(formatter->PullAllData().empty());
      ASSERT_TRUE(Save(*provider));  // nothing held in memory comes back
    } else {
      // Pushing an empty map replaces the content, so the following full save has to remove both
      // values and the key list itself.
      formatter->PushAllData({});
      ASSERT_TRUE(Save(*provider));
    }
    Reopen();
    for (const char* key : {"a", "b", "dict_formatter_meta_-1"}) EXPECT_EQ(Stored(key), "<absent>") << key;
  }
}

TEST_F(PreferencesDataProviderTest, ProfilesAreKeptApartAndDeletedSeparately) {
  auto own = std::make_shared<DictionaryContainerFormatter>();
  auto other = std::make_shared<DictionaryContainerFormatter>();
  auto ownProvider = Provider("1", "7", own);
  auto otherProvider = Provider("1", "8", other);
  own->PushAllData({{"x", "seven"}});
  other->PushAllData({{"x", "eight"}});
  ASSERT_TRUE(Save(*ownProvider));
  ASSERT_TRUE(Save(*otherProvider));
  EXPECT_EQ(Stored("7#x"), "seven");
  EXPECT_EQ(Stored("8#x"), "eight");

  // The flag starts with the opposite of the expected answer, and the first answer leaves it
  // opposite to the second one, so each check proves that its callback ran.
  bool isEmpty = true;
  ownProvider->IsProfileEmpty("8", [&](bool, bool e) { isEmpty = e; });
  EXPECT_FALSE(isEmpty);
  // A provider working under profile "7" can delete another profile. It looks up the entries by
  // its own identifier, 1, and removes the values together with the key list.
  ownProvider->DeleteProfileData("8", nullptr);
  ownProvider->IsProfileEmpty("8", [&](bool, bool e) { isEmpty = e; });
  EXPECT_TRUE(isEmpty);
  EXPECT_EQ(Stored("8#x"), "<absent>");
  EXPECT_EQ(Stored("8#dict_formatter_meta_1"), "<absent>");
  EXPECT_EQ(Stored("7#x"), "seven");
}

TEST_F(PreferencesDataProviderTest, SeparatorKeysAreRefusedAndEmptyPiecesIgnored) {
  auto formatter = std::make_shared<DictionaryContainerFormatter>();
  auto provider = Provider("-1", "", formatter);
  formatter->PushData("a;b", "1");
  bool ok = true;
  // A key containing the separator would come back from the list as two keys, "a" and "b". The
  // save is refused before the value or the list is written.
  provider->SaveProperty("a;b", [&](bool result) { ok = result; });
  EXPECT_FALSE(ok);
  EXPECT_EQ(Stored("a;b"), "<absent>");
  EXPECT_EQ(Stored("dict_formatter_meta_-1"), "<absent>");

  // This list is written by hand. Splitting it at the semicolons gives empty pieces at the start,
  // in the middle and at the end, and loading skips them.
  store_->SetString("dict_formatter_meta_-1", ";a;;b;");
  store_->SetString("a", "1");
  store_->SetString("b", "2");
  auto reader = std::make_shared<DictionaryContainerFormatter>();
  auto again = Provider("-1", "", reader);
  again->LoadAll();
  EXPECT_EQ(reader->PullAllData(), (StringMap{{"a", "1"}, {"b", "2"}}));
}

TEST_F(PreferencesDataProviderTest, FailedStoreSaveIsReported) {
  // This store reports its saves as failed. The four results show that each operation passes the
  // failure on and answers exactly once.
  auto failing = std::make_shared<Testing::FailingStore>();
  auto formatter = std::make_shared<DictionaryContainerFormatter>();
  PreferencesDataProvider provider(failing);
  provider.SetDataIdentifier("-1");
  ASSERT_TRUE(provider.SetFormatterObject(formatter));
  formatter->PushData("a", "1");
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  provider.SaveAll(record);
  provider.SaveProperty("a", record);
  provider.SaveProperties({"a"}, record);
  provider.DeleteAll(record);
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false}));
}

TEST_F(PreferencesDataProviderTest, WrongFormatterKindIsRefused) {
  PreferencesDataProvider provider(store_);
  // This type implements the general interface but not the dictionary one, so it compiles as an
  // argument and has to be refused at run time. The provider then holds no formatter.
  struct NotAFormatter : IFormatter {};
  EXPECT_FALSE(provider.SetFormatterObject(std::make_shared<NotAFormatter>()));
  EXPECT_EQ(provider.Formatter(), nullptr);
  EXPECT_TRUE(Logged("Invalid formatter type. Formatter has to implement IDictionaryProviderFormatter interface"));
}

TEST_F(PreferencesDataProviderTest, InitializeAnswersBeforeReturning) {
  PreferencesDataProvider provider(store_);
  provider.SetDataIdentifier("0");
  provider.SetProfileIdentifier("7");
  bool answered = false;
  provider.Initialize([&](bool ok) { answered = ok; });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(provider.IsInitialized());
  EXPECT_TRUE(Logged("Initialize Dictionary Data Provider with identifier '0' and profile '7'"));
  provider.Deinitialize();
  EXPECT_FALSE(provider.IsInitialized());
}

}  // namespace
}  // namespace Halvorn::Data
