// Names in the asset cache: the URL hash, temporary base paths, server addresses and the checks
// that keep configured values from naming paths outside the cache.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/assets/cache/AssetsUtility.h"
#include "tests/framework/assets/CacheFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Assets::AssetsUtility;

// Checks the string functions that turn URLs and configured identifiers into names inside the
// cache; no file or server is involved. Tables of named cases run through one parameterised test
// each, and plain tests cover what does not fit a table. The path functions return an optional and
// explain a refusal in an `error` string. CombineUri instead throws or returns an empty string,
// depending on a process-wide setting that its test has to put back.
struct HashCase {
  const char* name;
  std::string url;
  std::int32_t hash;
};
std::string CaseName(const HashCase& c) { return c.name; }
void PrintTo(const HashCase& c, std::ostream* os) { *os << c.name; }

// The non-ASCII value was worked out by hand from the UTF-16 units: "é" is one unit, the emoji a
// surrogate pair.
const HashCase kHashCases[] = {
    {"ThreeLetters", "abc", 1099313834},
    {"Empty", "", 371857150},
    {"NonAsciiUrl", "https://cdn.example/caf\u00e9/\U0001F600.png", 2016127669},
    {"StopsAtNul", std::string("abc\0def", 7), 1099313834},
};

class UrlHash : public ::testing::TestWithParam<HashCase> {};

// The hash ends at the first NUL, so "abc\0def" gives the value of "abc". That case passes its
// length of 7, since a plain literal would already be cut when the string is built.
TEST_P(UrlHash, MatchesTheSixteenBitUnitHash) { EXPECT_EQ(AssetsUtility::GetUrlHash(GetParam().url), GetParam().hash); }

INSTANTIATE_TEST_SUITE_P(Urls, UrlHash, ::testing::ValuesIn(kHashCases), Testing::NameOfCase{});

struct BaseCase {
  const char* name;
  std::string url;
  std::string stem;
};
std::string CaseName(const BaseCase& c) { return c.name; }
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

// The stem is the last path segment up to its last dot: "a.b.png?v=2" gives "a.b", the query going
// with the extension, and "...." loses one dot and gives "...". A space, a control byte, a
// backslash and a colon each become one underscore, so two in a row give two.
const BaseCase kBaseCases[] = {
    {"PlainName", "abc", "abc"},
    {"LastSegmentWithoutExtension", "https://cdn.example/ads/banner.png", "banner"},
    {"QueryAfterTheDotGoesToo", "https://cdn.example/a.b.png?v=2", "a.b"},
    {"TrailingSlashGivesEmptyStem", "https://cdn.example/ads/", ""},
    {"NoDotKeepsWholeSegment", "https://cdn.example/bundle", "bundle"},
    {"UnsafeCharactersBecomeUnderscores", "https://x/a b\x01\\c:d.png", "a_b__c_d"},
    {"DotsOnlyStayAFileName", "https://x/....", "..."},
};

class TemporaryBasePath : public ::testing::TestWithParam<BaseCase> {};

TEST_P(TemporaryBasePath, IsStemAndAbsoluteHashInTemp) {
  const BaseCase& c = GetParam();
  // Widened to 64 bits because the smallest 32-bit value has no positive counterpart in 32 bits.
  // "abc" gives "Temp/abc_1099313834".
  const std::int64_t hash = AssetsUtility::GetUrlHash(c.url);
  EXPECT_EQ(AssetsUtility::GetTemporaryBasePath(c.url),
            "Temp/" + c.stem + "_" + std::to_string(hash < 0 ? -hash : hash));
}

INSTANTIATE_TEST_SUITE_P(Urls, TemporaryBasePath, ::testing::ValuesIn(kBaseCases), Testing::NameOfCase{});

TEST(TemporaryBasePath, LongStemIsCut) {
  const std::string url = "https://x/" + std::string(300, 'a') + ".png";
  const std::string base = AssetsUtility::GetTemporaryBasePath(url);
  EXPECT_EQ(AssetsUtility::GetUrlFileStem(url), std::string(100, 'a'));
  // At most "Temp/" (5), the stem (100), an underscore and 10 digits: 116 characters, whatever the
  // length of the URL.
  EXPECT_LT(base.size(), 130u);
}

TEST(CombineUri, JoinsWithExactlyOneSlash) {
  // Slashes where the two parts meet are collapsed into one, and an empty path still gets its
  // slash.
  EXPECT_EQ(AssetsUtility::CombineUri("https://cdn.example/", "/bundles/a"), "https://cdn.example/bundles/a");
  EXPECT_EQ(AssetsUtility::CombineUri("https://cdn.example//", "b"), "https://cdn.example/b");
  EXPECT_EQ(AssetsUtility::CombineUri("https://cdn.example", ""), "https://cdn.example/");
}

TEST(CombineUri, EmptyServerIsAnArgumentError) {
  // The setting holds for the whole process, so it is switched on just for the first half of this
  // test.
  Exceptions::SetThrowExceptions(true);
  try {
    AssetsUtility::CombineUri("", "a");
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Server url cannot be empty.");
  }
  // ADD_FAILURE does not return, so this is reached even when nothing was thrown. After the reset
  // the same mistake gives an empty string instead of an exception.
  Exceptions::ResetForTests();
  EXPECT_EQ(AssetsUtility::CombineUri("", "a"), "");
}

struct PathCase {
  const char* name;
  std::string resource;
  std::string variant;
  std::string error;  // empty: accepted
};
std::string CaseName(const PathCase& c) { return c.name; }
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The whole message is compared, so a case also fixes which rule answers first: "a\..\b" is
// refused for its backslash. "~root" and "C:x" count as absolute although they do not begin with a
// slash. The expected texts are raw strings, so a newline in an identifier must appear in the
// message as a backslash and an "n".
const PathCase kPathCases[] = {
    {"PlainResource", "levels", "", ""},
    {"ResourceWithVariant", "levels", "hd", ""},
    {"NestedResource", "worlds/desert", "sd", ""},
    {"ParentSegment", "../x", "", R"(Refused resource identifier '../x': it must not name "." or "..".)"},
    {"ParentInTheMiddle", "a/../../b", "", R"(Refused resource identifier 'a/../../b': it must not name "." or "..".)"},
    {"AbsoluteResource", "/etc", "", R"(Refused resource identifier '/etc': it is an absolute path.)"},
    {"HomeResource", "~root", "", R"(Refused resource identifier '~root': it is an absolute path.)"},
    {"DriveResource", "C:x", "", R"(Refused resource identifier 'C:x': it is an absolute path.)"},
    {"Backslash", "a\\..\\b", "", R"(Refused resource identifier 'a\..\b': it holds a backslash.)"},
    {"ControlCharacter", "a\nb", "", R"(Refused resource identifier 'a\nb': it holds a control character.)"},
    {"EmptyResource", "", "", R"(Refused resource identifier '': it is empty.)"},
    {"VariantClimbs", "levels", "..", R"(Refused variant identifier '..': it must not name "." or "..".)"},
    {"VariantDot", "levels", ".", R"(Refused variant identifier '.': it must not name "." or "..".)"},
    {"VariantAbsolute", "levels", "/hd", R"(Refused variant identifier '/hd': it is an absolute path.)"},
};

class VariantCachePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(VariantCachePath, AcceptsOnlyPathsBelowTheCache) {
  const PathCase& c = GetParam();
  std::string error;
  const auto path = AssetsUtility::GetVariantCachePath(c.resource, c.variant, error);
  if (c.error.empty()) {
    ASSERT_TRUE(path) << error;
    // An empty variant adds no trailing slash: "levels" gives "AssetBundles/levels", and with "hd"
    // it is "AssetBundles/levels/hd".
    EXPECT_EQ(*path, "AssetBundles/" + c.resource + (c.variant.empty() ? "" : "/" + c.variant));
  } else {
    EXPECT_FALSE(path);
    EXPECT_EQ(error, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Identifiers, VariantCachePath, ::testing::ValuesIn(kPathCases), Testing::NameOfCase{});

TEST(FilePathInCache, LeadingSlashesOfAServerPathAreDropped) {
  std::string error;
  // Here a leading slash is dropped, whereas in an identifier it is refused as an absolute path.
  EXPECT_EQ(AssetsUtility::GetFilePathInCache("//bundles/a", error), "AssetBundles/bundles/a");
  EXPECT_FALSE(AssetsUtility::GetFilePathInCache("/bundles/../../x", error));
  // The message quotes the path as it was passed in, with its leading slash.
  EXPECT_EQ(error, R"(Refused cache path '/bundles/../../x': it must not name "." or "..".)");
}

}  // namespace
}  // namespace Halvorn
