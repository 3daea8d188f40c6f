/*
 * Checks UTF-8 decoding and encoding on valid text, malformed bytes and a lone surrogate. A table
 * pairs byte strings with the characters they must decode to, and a separate test covers the way
 * back and the byte offsets.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"
#include "tests/support/CaseNames.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string characters;
};

std::string CaseName(const DecodeCase& c) { return c.name; }
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesWithReplacementForEachBadByte) {
  EXPECT_EQ(Engine::DecodeUtf8(GetParam().bytes), GetParam().characters);
}

// Each byte of a rejected sequence gives its own U+FFFD, so a three-byte surrogate gives three.
// The stray continuation case is written as two literals because b is a hex digit and would
// otherwise join the \x80 escape.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8DecodeTest,
                         ::testing::Values(DecodeCase{"Ascii", "ab", U"ab"},
                                           DecodeCase{"TwoThreeFourBytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
                                                      U"\u00E9\u4E2D\U0001F600"},
                                           DecodeCase{"StrayContinuation",
                                                      "a\x80"
                                                      "b",
                                                      U"a\uFFFDb"},
                                           DecodeCase{"Truncated", "\xE4\xB8", U"\uFFFD\uFFFD"},
                                           DecodeCase{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
                                           DecodeCase{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                                           DecodeCase{"AboveUnicode", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}),
                         Halvorn::Testing::NameOfCase{});

TEST(Utf8Test, EncodeRoundTripsAndRefusesSurrogates) {
  const std::u32string text = U"a\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(Engine::DecodeUtf8(Engine::EncodeUtf8(text)), text);
  // EF BF BD is U+FFFD in UTF-8, which takes the surrogate's place.
  EXPECT_EQ(Engine::EncodeUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
  const auto offsets = Engine::DecodeUtf8WithOffsets("a\xC3\xA9z");
  ASSERT_EQ(offsets.size(), 3u);
  // The first letter is byte 0 and the accented one bytes 1 and 2, so z starts at byte 3.
  EXPECT_EQ(offsets[2].byteOffset, 3u);
}

}  // namespace
