// Start-up housekeeping of the cache: temporary files unused for longer than the retention go,
// entries no resource configures go, leftovers of interrupted writes go, and damaged metadata is
// dropped with a warning while the start goes on.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>

#include "tests/framework/assets/AssetsServiceFixture.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;

// Each test lays out files in the cache folders before Start and looks at the disk as soon as
// Start returns, without running frames, so the cleaning has to be finished by then.
// AccessedDaysAgo sets access times back, which lets the retention be tested without waiting.
class Housekeeping : public Testing::AssetsServiceTest {
 protected:
  void AccessedDaysAgo(const std::string& relative, int days) {
    // UTIME_OMIT leaves the modification time alone, so only the access time can make a file look
    // old. For 8 days it is set 691,200 seconds back.
    const struct timespec times[2] = {{std::time(nullptr) - days * 24 * 3600, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Data(relative).c_str(), times, 0), 0);
  }
};

TEST_F(Housekeeping, TemporaryFilesUnusedForLongerThanTheRetentionGo) {
  PutEntry("Temp/old_1", 1, ".png");
  PutEntry("Temp/recent_2", 1, ".png");
  PutEntry("Temp/bundle_3", 1, "");
  // Without a configured retention the limit lies between 6 and 8 days. Only the data file is
  // aged, yet its metadata must go with it.
  AccessedDaysAgo("Temp/old_1.png", 8);
  AccessedDaysAgo("Temp/recent_2.png", 6);
  AccessedDaysAgo("Temp/bundle_3", 8);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Exists("Temp/old_1.png"));
  EXPECT_FALSE(Exists("Temp/old_1.meta"));
  EXPECT_FALSE(Exists("Temp/bundle_3"));
  EXPECT_TRUE(Exists("Temp/recent_2.png"));
  EXPECT_TRUE(Exists("Temp/recent_2.meta"));
  EXPECT_TRUE(Exists("Temp"));
  EXPECT_TRUE(Logged(Severity::Info, "Removed unused assets temporary file from the cache: Temp/old_1.png"));
}

TEST_F(Housekeeping, RetentionFollowsTheConfiguration) {
  // The same age of 8 days that removes a file by default is within this limit.
  SetSection(R"("temporaryResourcesRetention": 30)");
  PutEntry("Temp/old_1", 1, ".png");
  AccessedDaysAgo("Temp/old_1.png", 8);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Exists("Temp/old_1.png"));
}

TEST_F(Housekeeping, EntriesNoResourceConfiguresGo) {
  // "art" is cached per variant, while "levels" has no variants and is cached under its own name.
  SetSection(R"("resources": [{"identifier": "art", "variants": [{"identifier": "hd"}]},
                               {"identifier": "levels"}])");
  PutEntry("AssetBundles/art/hd", 1, ".png");
  PutEntry("AssetBundles/levels", 1, "");
  // Lies in the folder of a configured resource, but the variant "sd" is not configured, so it
  // goes while "hd" stays.
  PutEntry("AssetBundles/art/sd", 1, ".png");
  PutEntry("AssetBundles/retired/bundle", 1, "");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Exists("AssetBundles/art/hd.png"));
  EXPECT_TRUE(Exists("AssetBundles/levels"));
  EXPECT_FALSE(Exists("AssetBundles/art/sd.png"));
  EXPECT_FALSE(Exists("AssetBundles/retired"));
  EXPECT_TRUE(Logged(Severity::Info, "Removed undefined assets resource from the cache: AssetBundles/art/sd.png"));
}

TEST_F(Housekeeping, LeftoversOfInterruptedWritesGo) {
  Put("Temp/a_1.0123456789abcdef.part", "half a download");
  Put("AssetBundles/levels.meta.fedcba9876543210.part", "{\"fileVer");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Exists("Temp/a_1.0123456789abcdef.part"));
  EXPECT_FALSE(Exists("AssetBundles/levels.meta.fedcba9876543210.part"));
}

TEST_F(Housekeeping, TruncatedMetadataWarnsAndTheStartGoesOn) {
  Put("Temp/x_1", "bytes");
  // The text breaks off inside a key and cannot be parsed.
  Put("Temp/x_1.meta", R"({"fileVersion":1,"mimeT)");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Service());
  EXPECT_FALSE(Exists("Temp/x_1.meta"));
  EXPECT_GE(log_.Count(Severity::Warning), 1);
}

}  // namespace
}  // namespace Halvorn
