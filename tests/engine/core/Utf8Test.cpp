/*
 * Checks conversion between UTF-8 bytes and code points in both directions through two tables of
 * cases and two plain tests. Each decode case runs through the whole-string decoder under both
 * rules, then through the single-character decoder in a loop, so the two entry points have to
 * agree on where characters begin and which bytes are bad. The encode cases go the other way, one
 * code point at a time. The plain tests cover the round trip, byte offsets and UTF-16 lengths.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include "tests/support/CaseNames.h"

namespace {

using Engine::Utf8Rule;

struct DecodeCase {
  const char* name;
  // The literals put z after a hex escape because such an escape takes in every hex digit that
  // follows: "\xC3a" would be read as one oversized escape, not as two characters. A plain literal
  // also ends at its first zero byte, so a case containing one would need an explicit length.
  std::string bytes;
  // Its size doubles as the expected number of characters, since a u32string holds one element per
  // code point.
  std::u32string replaced;  // read with Utf8Rule::Replace
  // A bad byte becomes the code point with the same number, so 0x80 is read as U+0080.
  std::u32string passed;    // read with Utf8Rule::PassThrough
  bool valid;               // every character valid
};

std::string CaseName(const DecodeCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by name and not
// as a dump of its bytes. It has to stay in the same namespace as DecodeCase.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, ReplacesOrPassesThroughEachBadByte) {
  EXPECT_EQ(Engine::DecodeUtf8(GetParam().bytes, Utf8Rule::Replace), GetParam().replaced);
  EXPECT_EQ(Engine::DecodeUtf8(GetParam().bytes, Utf8Rule::PassThrough), GetParam().passed);
}

// Walks the bytes by hand, as a caller of DecodeUtf8At would. For the bytes E4 B8, the first call
// gives an invalid character of length 1 at byte 0, the second another at byte 1, and the two
// characters match the two replacements expected.
TEST_P(Utf8DecodeTest, MarksBadBytesInvalidOneByteAtATime) {
  const std::string& bytes = GetParam().bytes;
  bool allValid = true;
  std::size_t characters = 0;
  // The index moves only by the length each call reports, so a reported length of zero would keep
  // this loop from ending.
  for (std::size_t i = 0; i < bytes.size(); ++characters) {
    const Engine::Utf8Character c = Engine::DecodeUtf8At(bytes, i, Utf8Rule::Replace);
    if (!c.valid) {
      // A longer step over a bad byte could swallow a good sequence behind it: in E4 C3 A9 only E4
      // is bad, and C3 A9 must still be read as U+00E9.
      EXPECT_EQ(c.length, 1u) << "at byte " << i;
    }
    allValid = allValid && c.valid;
    i += c.length;
  }
  EXPECT_EQ(allValid, GetParam().valid);
  EXPECT_EQ(characters, GetParam().replaced.size());
}

// Bad bytes are the lead of a sequence that cannot be, so each reads on its own and the bytes after
// it are read afresh (the "Then" cases).
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(
        DecodeCase{"Ascii", "ab", U"ab", U"ab", true},
        DecodeCase{"TwoThreeFourBytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600",
                   U"\u00E9\u4E2D\U0001F600", true},
        DecodeCase{"EdgesOfEachLength", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80",
                   U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000", U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000", true},
        DecodeCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", U"\U0010FFFF", true},
        DecodeCase{"WrittenReplacementCharacterIsValid", "\xEF\xBF\xBD", U"\uFFFD", U"\uFFFD", true},
        DecodeCase{"JustBelowTheSurrogates", "\xED\x9F\xBF", U"\uD7FF", U"\uD7FF", true},
        DecodeCase{"JustAboveTheSurrogates", "\xEE\x80\x80", U"\uE000", U"\uE000", true},
        DecodeCase{"StrayContinuation", "a\x80z", U"a\uFFFDz", U"a\u0080z", false},
        DecodeCase{"LeadThenAscii", "\xC3z", U"\uFFFDz", U"\u00C3z", false},
        DecodeCase{"LeadThenAnotherSequence", "\xE4\xC3\xA9", U"\uFFFD\u00E9", U"\u00E4\u00E9", false},
        DecodeCase{"TruncatedThreeBytes", "\xE4\xB8", U"\uFFFD\uFFFD", U"\u00E4\u00B8", false},
        DecodeCase{"TruncatedFourBytes", "\xF0\x9F\x98", U"\uFFFD\uFFFD\uFFFD", U"\u00F0\u009F\u0098", false},
        DecodeCase{"OverlongTwoBytes", "\xC0\xAF", U"\uFFFD\uFFFD", U"\u00C0\u00AF", false},
        DecodeCase{"OverlongTwoBytesC1", "\xC1\xBF", U"\uFFFD\uFFFD", U"\u00C1\u00BF", false},
        DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", U"\u00E0\u0080\u00AF", false},
        DecodeCase{"OverlongFourBytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", U"\u00F0\u0080\u0080\u00AF",
                   false},
        DecodeCase{"HighSurrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", U"\u00ED\u00A0\u0080", false},
        DecodeCase{"LowSurrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD", U"\u00ED\u00BF\u00BF", false},
        DecodeCase{"AboveUnicode", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", U"\u00F4\u0090\u0080\u0080", false},
        DecodeCase{"LeadAboveF4", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", U"\u00F5\u0080\u0080\u0080", false},
        DecodeCase{"ByteFF", "\xFF", U"\uFFFD", U"\u00FF", false}),
    Halvorn::Testing::NameOfCase{});

struct EncodeCase {
  const char* name;
  char32_t codePoint;
  std::string bytes;
};

std::string CaseName(const EncodeCase& c) { return c.name; }
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// A code point that UTF-8 cannot carry, meaning a surrogate or anything above 0x10FFFF, comes out
// as EF BF BD, the encoding of U+FFFD.
TEST_P(Utf8EncodeTest, WritesTheShortestFormOrTheReplacement) {
  std::string out;
  Engine::AppendUtf8(out, GetParam().codePoint);
  EXPECT_EQ(out, GetParam().bytes);
}

// The cases sit on both sides of each change of length: 0x7FF still fits in two bytes as DF BF,
// while 0x800 needs three, E0 A0 80.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8EncodeTest,
                         ::testing::Values(EncodeCase{"LargestOneByte", 0x7F, "\x7F"},
                                           EncodeCase{"SmallestTwoBytes", 0x80, "\xC2\x80"},
                                           EncodeCase{"LargestTwoBytes", 0x7FF, "\xDF\xBF"},
                                           EncodeCase{"SmallestThreeBytes", 0x800, "\xE0\xA0\x80"},
                                           EncodeCase{"LargestThreeBytes", 0xFFFF, "\xEF\xBF\xBF"},
                                           EncodeCase{"SmallestFourBytes", 0x10000, "\xF0\x90\x80\x80"},
                                           EncodeCase{"LargestCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
                                           EncodeCase{"HighSurrogateIsReplaced", 0xD800, "\xEF\xBF\xBD"},
                                           EncodeCase{"LowSurrogateIsReplaced", 0xDFFF, "\xEF\xBF\xBD"},
                                           EncodeCase{"AboveUnicodeIsReplaced", 0x110000, "\xEF\xBF\xBD"}),
                         Halvorn::Testing::NameOfCase{});

TEST(Utf8Test, EncodeRoundTripsAndOffsetsPointAtTheFirstByte) {
  // One character of each encoded length, from one byte to four.
  const std::u32string text = U"a\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(Engine::DecodeUtf8(Engine::EncodeUtf8(text)), text);
  const auto offsets = Engine::DecodeUtf8WithOffsets("a\xC3\xA9z");
  ASSERT_EQ(offsets.size(), 3u);
  // The letter a fills byte 0 and U+00E9 fills bytes 1 and 2, so z, the third character, starts at
  // byte 3.
  EXPECT_EQ(offsets[2].byteOffset, 3u);
}

TEST(Utf8Test, Utf16LengthCountsTwoUnitsAboveTheBasicPlaneAndOneForABadByte) {
  EXPECT_EQ(Engine::Utf16Length(""), 0u);
  // One unit each for a, U+00E9 and U+4E2D, two for U+1F600 as a surrogate pair, and one for the
  // stray 0x80: 1 + 1 + 1 + 2 + 1 = 6.
  EXPECT_EQ(Engine::Utf16Length("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\x80"), 6u);
}

}  // namespace
