/*
 * Exercises TextUtility's case conversion and right-to-left detection on UTF-8 text, together with
 * the CultureInfo lookup that the conversions rely on. Most tests walk a table of inputs and
 * expected results, and put the input or its byte dump in the failure message. Turkish serves as
 * the second culture because its dotted and dotless i make a wrongly chosen culture visible.
 * Invalid UTF-8 is checked through the log as well as through the return value.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/text/TextUtility.h"
#include "tests/support/LogCapture.h"

namespace {

using Halvorn::FilteredLogger::Severity;

using Halvorn::Utility::CultureInfo;
using Halvorn::Utility::TextCaseFormat;
using Halvorn::Utility::TextUtility;

// An unresolved name has no value to take, so a lookup failure surfaces here and not as a puzzling
// text mismatch.
CultureInfo Turkish() { return CultureInfo::FromName("tr-TR").value(); }

// One input and format with the result expected under each of the two cultures.
struct CaseConversion {
  const char* input;
  TextCaseFormat format;
  const char* invariant;
  const char* turkish;
};

TEST(TextUtilityCase, FormatsFollowTheGivenCulture) {
  const CaseConversion cases[] = {
      {"hELLo wOrld", TextCaseFormat::Raw, "hELLo wOrld", "hELLo wOrld"},
      {"", TextCaseFormat::Raw, "", ""},
      {"istanbul", TextCaseFormat::UpperCase, "ISTANBUL", "\xC4\xB0STANBUL"},
      {"stra\xC3\x9F"
       "e",
       TextCaseFormat::UpperCase, "STRASSE", "STRASSE"},
      {"ISPARTA \xC3\x80", TextCaseFormat::LowerCase, "isparta \xC3\xA0", "\xC4\xB1sparta \xC3\xA0"},
      {" hello WORLD. this IS it. ", TextCaseFormat::SentenceCase, "Hello world. This is it.",
       "Hello world. This \xC4\xB1s it."},
      {"izmir. istanbul", TextCaseFormat::SentenceCase, "Izmir. Istanbul", "\xC4\xB0zmir. \xC4\xB0stanbul"},
      {"hELLO wORLD", TextCaseFormat::TitleCase, "Hello World", "Hello World"},
      {"IZMIR isparta", TextCaseFormat::TitleCase, "Izmir Isparta", "Izm\xC4\xB1r \xC4\xB0sparta"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextUtility::ToCase(c.input, c.format, CultureInfo::InvariantCulture()), c.invariant) << c.input;
    EXPECT_EQ(TextUtility::ToCase(c.input, c.format, Turkish()), c.turkish) << c.input;
  }
}

// Text is cut at the delimiter, each part is cased by itself and the delimiters are put back. A
// part of blanks only vanishes while its delimiters stay, so "a.  .b" gives "A..B". A blank before
// a word survives, as in "Two; Three", and the first letter after it is the one raised.
TEST(TextUtilityCase, SentenceCaseKeepsDelimitersAndDropsBlankParts) {
  struct Case {
    const char* input;
    const char* delimiter;
    const char* expected;
  };
  const Case cases[] = {
      {"hello.", ".", "Hello."},
      {"hello", ".", "Hello"},
      {"a.  .b", ".", "A..B"},
      {".", ".", "."},
      {"   ", ".", ""},
      {"", ".", ""},
      {"one;TWO; three;", ";", "One;Two; Three;"},
      {"first -- SECOND", "--", "First -- Second"},
      {"hELLO. wORLD", "", "Hello. world"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextUtility::ToSentenceCase(c.input, c.delimiter, CultureInfo::InvariantCulture()), c.expected)
        << '"' << c.input << "\" split at \"" << c.delimiter << '"';
  }
}

TEST(TextUtilityCase, OmittedCultureMeansTheCurrentCulture) {
  // The current culture outlives this test, so it is saved here and put back at the end. The
  // checks in between are EXPECT, not ASSERT, so a failed one does not return before the restore.
  const CultureInfo previous = CultureInfo::CurrentCulture();
  CultureInfo::SetCurrentCulture(Turkish());
  EXPECT_EQ(TextUtility::ToCase("i", TextCaseFormat::UpperCase), "\xC4\xB0");
  EXPECT_EQ(TextUtility::ToSentenceCase("ic. dis"),
            "\xC4\xB0"
            "c. Dis");
  EXPECT_EQ(TextUtility::ToTitleCase("ic dis"),
            "\xC4\xB0"
            "c Dis");
  EXPECT_EQ(TextUtility::GetNonWrappedVisualStringFromBdiString("i", true, TextCaseFormat::UpperCase), "\xC4\xB0");
  // A second culture shows that the default is looked up at each call and not remembered from the
  // first.
  CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture());
  EXPECT_EQ(TextUtility::ToCase("i", TextCaseFormat::UpperCase), "I");
  CultureInfo::SetCurrentCulture(previous);
}

// The cast passes a value that ToCase must reject. FAIL returns from the test without throwing, so
// the handler below cannot swallow it.
TEST(TextUtilityCase, UnsupportedFormatIsAnArgumentError) {
  try {
    TextUtility::ToCase("x", static_cast<TextCaseFormat>(5), CultureInfo::InvariantCulture());
    FAIL() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "Unsupported TextCaseFormat");
  }
}

// A well-formed name is not enough: "qq-ZZ" has the shape of a culture name and is still refused.
TEST(CultureInfo, NamesResolveOnlyToKnownLanguages) {
  EXPECT_EQ(CultureInfo::FromName("tr-TR")->Name(), "tr-TR");
  EXPECT_EQ(CultureInfo::FromName("ja")->Name(), "ja");
  EXPECT_FALSE(CultureInfo::FromName(""));
  EXPECT_FALSE(CultureInfo::FromName("not a culture"));
  EXPECT_FALSE(CultureInfo::FromName("qq-ZZ"));
  EXPECT_TRUE(CultureInfo::InvariantCulture().IsInvariant());
}

TEST(TextUtilityRightToLeft, DetectsRightToLeftCodePoints) {
  struct Case {
    const char* text;
    bool expected;
  };
  // One matching code point anywhere makes the whole text count. The last rows use four-byte
  // sequences to test the edges of the ranges: 10B7F is still inside, 10B80 is the first one
  // outside.
  const Case cases[] = {
      {"", false},
      {"hello", false},
      {"0123456789", false},
      {"abc\xD7\x90"
       "def",
       true},                                              // one Hebrew letter among Latin ones
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},          // Hebrew word
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", true},  // Arabic word
      {"Hello \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 world", true},
      {"\xD9\xA0\xD9\xA1\xD9\xA2", false},  // Arabic-Indic digits are not R or AL
      {"\xD7\x86", true},                   // 05C6
      {"\xDB\x9D", false},                  // 06DD
      {"\xE2\x80\x8F", true},               // right-to-left mark
      {"x\xF0\x90\xA0\x80", true},          // 10800, beyond 16 bits
      {"\xF0\x90\xA0\x86", false},          // 10806
      {"\xF0\x90\xAD\xBF", true},           // 10B7F, the last range's end
      {"\xF0\x90\xAE\x80", false},          // 10B80
  };
  for (const auto& c : cases) EXPECT_EQ(TextUtility::IsAnyCharacterRightToLeft(c.text), c.expected) << c.text;
}

// However many bytes are bad, one call logs a single warning that dumps the whole input.
// "\xFF\xFE" "a\xC3" has three bad bytes, and its dump also shows the valid letter a as 61.
TEST(TextUtilityRightToLeft, InvalidSequencesAreSkippedWithOneWarning) {
  struct Case {
    const char* text;
    bool expected;
    const char* dump;
  };
  const Case cases[] = {
      {"\xFF", false, "FF"},
      {"\xFF\xFE"
       "a\xC3",
       false, "FF FE 61 C3"},
      {"\xFF\xD7\x90", true, "FF D7 90"},   // the Hebrew letter after the bad byte is still found
      {"\xED\xA0\x80", false, "ED A0 80"},  // an encoded lone surrogate
  };
  for (const auto& c : cases) {
    // A fresh capture for each row keeps the warnings of earlier rows out of the count.
    Halvorn::Testing::LogCapture capture;
    EXPECT_EQ(TextUtility::IsAnyCharacterRightToLeft(c.text), c.expected) << c.dump;
    const auto warnings = capture.Messages(Severity::Warning);
    // This must stop the test, because the lines below index the first warning.
    ASSERT_EQ(warnings.size(), 1u) << c.dump;
    EXPECT_NE(warnings[0].find("Right-To-Left text validation"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(std::string("\nHex string dump:\n") + c.dump), std::string::npos) << warnings[0];
  }
}

// Offsets count bytes, not characters: b is at 0, the Hebrew letter fills 1 and 2, and 3 is the
// end of the text. Only the offset where a sequence starts can match; the end and an empty text
// give false.
TEST(TextUtilityRightToLeft, CharacterAtByteOffset) {
  const std::string mixed = "b\xD7\x90";
  EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 0));
  EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(mixed, 1));
  EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 2));  // inside the sequence
  EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 3));
  EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat("", 0));
  EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat("\xF0\x90\xA0\x80", 0));
}

}  // namespace
