// The cache's entries: metadata written exactly and atomically, lookups that find only whole
// entries, damaged metadata treated as "not cached", deletes and moves that touch only their own
// entry, and the listing and leftovers that start-up housekeeping works from.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include "framework/assets/cache/AssetsUtility.h"
#include "framework/assets/cache/Cache.h"
#include "tests/framework/assets/CacheFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Assets::AssetsUtility;
using Assets::Cache;
using Severity = FilteredLogger::Severity;
using Testing::CacheTest;

// Checks the cache functions against real files in a fresh persistent folder. An entry is a file
// at base + extension together with a record at base + ".meta" that holds its version, mime type
// and extension. The tests lay out such pairs, or broken ones, call Cache, and then look at the
// folder and the captured log. This first test needs no folder: content types are matched exactly,
// so a parameter or upper case gives no extension.
TEST(ContentTypes, ExactHeaderValuesGiveTheirExtension) {
  using Assets::ExtensionForContentType;
  EXPECT_EQ(ExtensionForContentType("image/png"), ".png");
  EXPECT_EQ(ExtensionForContentType("image/jpeg"), ".jpg");
  EXPECT_EQ(ExtensionForContentType("image/jpg"), ".jpg");
  EXPECT_EQ(ExtensionForContentType("image/gif"), ".gif");
  EXPECT_EQ(ExtensionForContentType("video/mp4"), ".mp4");
  EXPECT_EQ(ExtensionForContentType("text/html"), ".html");
  EXPECT_EQ(ExtensionForContentType("image/png; charset=binary"), "");
  EXPECT_EQ(ExtensionForContentType("IMAGE/PNG"), "");
  EXPECT_EQ(ExtensionForContentType("application/octet-stream"), "");
  EXPECT_EQ(ExtensionForContentType(std::nullopt), "");
}

TEST_F(CacheTest, MetadataIsCompactJsonInMemberOrder) {
  Put("Temp/banner_7.png", "png bytes");
  std::string error;
  // The file must be in place before its record is written.
  ASSERT_TRUE(Cache::CreateFileMeta("Temp/banner_7", 1, "image/png", ".png", error)) << error;
  EXPECT_EQ(Read("Temp/banner_7.meta"), R"({"fileVersion":1,"mimeType":"image/png","fileExtension":".png"})");
  // Only the base is passed; the extension comes back out of the record.
  EXPECT_EQ(Cache::GetEntryFilePath("Temp/banner_7"), "Temp/banner_7.png");
  EXPECT_EQ(Cache::GetFileVersion("Temp/banner_7"), 1u);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Persistent("Temp"))) files += entry.is_regular_file();
  // The image and its record, and nothing else.
  EXPECT_EQ(files, 2);
}

TEST_F(CacheTest, MetadataForAMissingFileIsRefused) {
  std::string error;
  EXPECT_FALSE(Cache::CreateFileMeta("Temp/none_1", 1, "image/png", ".png", error));
  EXPECT_EQ(error, R"(Meta file cannot be created for non existing file: "Temp/none_1.png".)");
  EXPECT_FALSE(Exists("Temp/none_1.meta"));
}

// A file without a record and a record without a file both count as not cached, so an interrupted
// download is not served.
TEST_F(CacheTest, OnlyWholeEntriesAreCached) {
  Put("AssetBundles/lonely", "file without metadata");
  Put("AssetBundles/orphan.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":""})");
  PutEntry("AssetBundles/whole", 2, "");
  EXPECT_FALSE(Cache::ContainsFile("AssetBundles/lonely"));
  EXPECT_FALSE(Cache::ContainsFile("AssetBundles/orphan"));
  EXPECT_TRUE(Cache::ContainsFile("AssetBundles/whole"));
  // Asking for the version of an incomplete entry gives no value and logs an error.
  EXPECT_FALSE(Cache::GetFileVersion("AssetBundles/orphan"));
  EXPECT_TRUE(Logged(Severity::Error, R"(File "AssetBundles/orphan" could not be found in cache.)"));
}

struct DamagedCase {
  const char* name;
  std::string meta;
};
std::string CaseName(const DamagedCase& c) { return c.name; }
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// The last two are well-formed JSON whose extension is not accepted: ".sh" is not a known one, and
// the other would lead out of the folder if it were joined to the base.
const DamagedCase kDamagedCases[] = {
    {"Truncated", R"({"fileVersion":1,"mimeTy)"},
    {"Empty", ""},
    {"NotAnObject", "[1,2]"},
    {"ExtensionOutsideTheTable", R"({"fileVersion":1,"mimeType":"x","fileExtension":".sh"})"},
    {"ExtensionClimbsOut", R"({"fileVersion":1,"mimeType":"x","fileExtension":"/../../../victim"})"},
};

class DamagedMetadata : public CacheTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedMetadata, CountsAsNotCachedAndIsRemovedWithAWarning) {
  Put("Temp/x_1", "bytes");
  Put("Temp/x_1.meta", GetParam().meta);
  Put("victim", "outside the cache");
  // The lookup itself cleans up: it deletes the damaged record and the file at the base, so the
  // name is free for a new download.
  EXPECT_FALSE(Cache::ContainsFile("Temp/x_1"));
  EXPECT_FALSE(Exists("Temp/x_1.meta"));
  EXPECT_FALSE(Exists("Temp/x_1"));
  EXPECT_EQ(Read("victim"), "outside the cache");
  // Exactly one warning for the whole clean-up.
  EXPECT_EQ(log_.Count(Severity::Warning), 1);
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedMetadata, ::testing::ValuesIn(kDamagedCases), Testing::NameOfCase{});

TEST_F(CacheTest, VersionsOfATemporaryEntry) {
  const std::string base = AssetsUtility::GetTemporaryBasePath("abc");
  ASSERT_EQ(base, "Temp/abc_1099313834");
  PutEntry(base, 3, ".png");
  // Starts as false, so the true checked next must come from the call.
  bool upToDate = false;
  EXPECT_EQ(Cache::GetCachedFilePathForUrl("abc", 3, upToDate), base + ".png");
  EXPECT_TRUE(upToDate);
  EXPECT_TRUE(log_.Messages(Severity::Warning).empty());

  // Version 3 is stored and 2 is asked for: the newer copy is used, but with a warning.
  EXPECT_EQ(Cache::GetCachedFilePathForUrl("abc", 2, upToDate), base + ".png");
  EXPECT_TRUE(upToDate);
  EXPECT_TRUE(Logged(Severity::Warning,
                     "Cached resource for URL 'abc' version is higher than required. It can cause unexpected error "
                     "in future updates."));

  // The path is returned even for an outdated copy, so a caller must look at the flag and not only
  // at the path.
  EXPECT_EQ(Cache::GetCachedFilePathForUrl("abc", 4, upToDate), base + ".png");
  EXPECT_FALSE(upToDate);
}

TEST_F(CacheTest, VersionsOfAConfiguredEntry) {
  PutEntry("AssetBundles/levels", 2, "");
  // With version 2 stored, asking for 2 or 1 is up to date and asking for 3 is not.
  EXPECT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/levels", 2));
  EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/levels", 3));
  EXPECT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/levels", 1));
  EXPECT_TRUE(Logged(Severity::Warning,
                     "Cached resource 'AssetBundles/levels' version is higher than required. It can cause unexpected "
                     "error in future updates."));
  // A missing entry is simply not up to date.
  EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/none", 1));
}

TEST_F(CacheTest, DeletingAFileWithAnExtensionTakesItsStemMetadata) {
  PutEntry("Temp/x_1", 1, ".png");
  // The path names the real file, and its record is found by taking off the extension. With false
  // as the second argument the emptied folder stays.
  Cache::DeleteFile("Temp/x_1.png", false);
  EXPECT_FALSE(Exists("Temp/x_1.png"));
  EXPECT_FALSE(Exists("Temp/x_1.meta"));
  EXPECT_TRUE(Exists("Temp"));
}

// The record at this stem says ".jpg", so "x_1.png" is not the file it describes, and the entry
// must survive the delete.
TEST_F(CacheTest, DeletingAFileLeavesTheMetadataOfAnotherExtension) {
  PutEntry("Temp/x_1", 1, ".jpg");
  Put("Temp/x_1.png", "an unrelated file");
  Cache::DeleteFile("Temp/x_1.png", false);
  EXPECT_FALSE(Exists("Temp/x_1.png"));
  EXPECT_TRUE(Cache::ContainsFile("Temp/x_1"));
}

TEST_F(CacheTest, DeletingABaseTakesTheWholeEntryAndEmptyFolders) {
  PutEntry("AssetBundles/worlds/desert/hd", 1, ".png");
  // Keeps AssetBundles from becoming empty, so the removal of empty folders ends below it.
  Put("AssetBundles/keep", "x");
  // Given the base, the call learns the extension from the record. With true it also removes the
  // folders left empty, "desert" and then "worlds".
  Cache::DeleteFile("AssetBundles/worlds/desert/hd", true);
  EXPECT_FALSE(Exists("AssetBundles/worlds/desert/hd.png"));
  EXPECT_FALSE(Exists("AssetBundles/worlds/desert/hd.meta"));
  EXPECT_FALSE(Exists("AssetBundles/worlds"));
  EXPECT_TRUE(Exists("AssetBundles/keep"));
}

TEST_F(CacheTest, MovingAnEntryTakesFileAndMetadata) {
  PutEntry("AssetBundles/old/levels", 2, ".png");
  // Both arguments are bases; the extension goes along with the entry.
  EXPECT_TRUE(Cache::MoveFile("AssetBundles/old/levels", "AssetBundles/levels"));
  EXPECT_EQ(Cache::GetEntryFilePath("AssetBundles/levels"), "AssetBundles/levels.png");
  EXPECT_FALSE(Exists("AssetBundles/old/levels.meta"));

  PutEntry("AssetBundles/other", 1, ".png");
  // An occupied target refuses the move and leaves both entries as they were, which the version 2
  // below confirms.
  EXPECT_FALSE(Cache::MoveFile("AssetBundles/other", "AssetBundles/levels"));
  EXPECT_TRUE(Cache::ContainsFile("AssetBundles/other"));
  EXPECT_EQ(Cache::GetFileVersion("AssetBundles/levels"), 2u);
  EXPECT_FALSE(Cache::MoveFile("AssetBundles/none", "AssetBundles/x"));
}

TEST_F(CacheTest, ListingGivesEachRecordsFileAndDropsDamagedOnes) {
  PutEntry("AssetBundles/levels", 1, "");
  PutEntry("AssetBundles/worlds/hd", 1, ".png");
  Put("AssetBundles/orphan.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":".jpg"})");
  Put("AssetBundles/no-record", "x");
  Put("AssetBundles/broken.meta", "{");
  // The listing goes by records, subfolders included, and does not ask whether the file exists:
  // "orphan.jpg" is listed and "no-record" is not. The damaged record is deleted on the way.
  EXPECT_EQ(Cache::GetFilesInDirectory("AssetBundles"),
            (std::vector<std::string>{"AssetBundles/levels", "AssetBundles/orphan.jpg", "AssetBundles/worlds/hd.png"}));
  EXPECT_FALSE(Exists("AssetBundles/broken.meta"));
  EXPECT_TRUE(Cache::GetFilesInDirectory("Temp").empty());
}

TEST_F(CacheTest, LeftoversOfUnfinishedWritesAreRemoved) {
  Put("Temp/a_1.0123456789abcdef.part", "half");
  Put("AssetBundles/x/levels.meta.fedcba9876543210.part", "{");
  Put("AssetBundles/levels.part", "a configured name, not a leftover");
  // A leftover has 16 hexadecimal digits before ".part". Two files match, one of them in a
  // subfolder, while "levels.part" has no such digits and stays.
  EXPECT_EQ(Cache::RemoveLeftoverTemporaries("Temp") + Cache::RemoveLeftoverTemporaries("AssetBundles"), 2);
  EXPECT_FALSE(Exists("Temp/a_1.0123456789abcdef.part"));
  EXPECT_TRUE(Exists("AssetBundles/levels.part"));
}

TEST_F(CacheTest, ServingMarksTheAccessTime) {
  Put("Temp/a_1", "x");
  // Moves the access time 30 days back, which is 2,592,000 seconds; UTIME_OMIT leaves the
  // modification time alone.
  const struct timespec old[2] = {{std::time(nullptr) - 30 * 24 * 3600, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Persistent("Temp/a_1").c_str(), old, 0), 0);
  const auto before = Cache::GetLastAccessTimeToFile("Temp/a_1");
  ASSERT_TRUE(before);
  // Checked against 29 days, which leaves a day of slack for rounding and clock differences.
  EXPECT_LT(*before, std::chrono::system_clock::now() - std::chrono::hours(24 * 29));
  Cache::MarkAccessed("Temp/a_1");
  // After the mark the time must lie within the last hour, so the old value was replaced.
  EXPECT_GT(*Cache::GetLastAccessTimeToFile("Temp/a_1"), std::chrono::system_clock::now() - std::chrono::hours(1));
  // A missing file gives no time at all instead of a very old one.
  EXPECT_FALSE(Cache::GetLastAccessTimeToFile("Temp/none"));
}

}  // namespace
}  // namespace Halvorn
