/*
 * Checks the FileUtility functions that rewrite paths as text, so the paths used here need not
 * exist.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/files/FileUtility.h"

namespace {

using Halvorn::Utility::FileUtility;

TEST(FileUtilityPathText, CombinePathSkipsEmptyPartsAndDoublesNoSeparator) {
  // An empty part adds neither text nor separator, and "b/" brings its own, so one slash stands
  // between the parts.
  EXPECT_EQ(FileUtility::CombinePath("a", "", "b/", "c"), "a/b/c");
  EXPECT_EQ(FileUtility::CombinePath("a/", "b"), "a/b");
  EXPECT_EQ(FileUtility::CombinePath("a", ""), "a");
  EXPECT_EQ(FileUtility::CombinePath("", ""), "");
  EXPECT_EQ(FileUtility::CombinePath(std::string("x"), std::string_view("y")), "x/y");
}

TEST(FileUtilityPathText, FixPathFileProtocolPrefixesOnlyPlainPaths) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/x.png", "file:///data/x.png"},
      {"relative/x.png", "file://relative/x.png"},
      {"https://example.com/a.png", "https://example.com/a.png"},
      {"file:///data/x.png", "file:///data/x.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUtility::FixPathFileProtocol(c.path), c.expected) << c.path;
}

TEST(FileUtilityPathText, SplitPackagePathsPointAtTheBasePackage) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // The name right before each ".apk" becomes "base", even when it is empty or belongs to a
  // folder. Dots belong to the name, so split_config.arm64 goes as a whole.
  const Case cases[] = {
      {"/data/app/com.x-1/split_config.arm64.apk", "/data/app/com.x-1/base.apk"},
      {"jar:file:///data/app/x/split_a.apk!/assets/a.txt", "jar:file:///data/app/x/base.apk!/assets/a.txt"},
      {"/data/app/base.apk", "/data/app/base.apk"},
      {"/x/a.apk/b.apk", "/x/base.apk/base.apk"},
      {"/x/.apk", "/x/base.apk"},
      {"/x/my-app.apk", "/x/my-app.apk"},  // "-" is not part of a replaceable name
      {"/x/notes.txt", "/x/notes.txt"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUtility::GetFilePathInBaseApk(c.path), c.expected) << c.path;
}

// An absolute path and a ".." segment pass through unchanged for Global.
TEST(FileUtilityPathText, GlobalPathsAreUsedAsGiven) {
  EXPECT_EQ(FileUtility::GetGlobalPathToFile("/abs/x.txt", Halvorn::Utility::TargetDirectory::Global), "/abs/x.txt");
  EXPECT_EQ(FileUtility::GetGlobalPathToFile("../x.txt", Halvorn::Utility::TargetDirectory::Global), "../x.txt");
  // 9 is no known folder, which throws instead of giving an empty result.
  EXPECT_THROW(FileUtility::GetGlobalPathToFile("x", static_cast<Halvorn::Utility::TargetDirectory>(9)),
               std::out_of_range);
}

}  // namespace
