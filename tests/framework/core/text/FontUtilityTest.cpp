/*
 * Checks how a default font is loaded and replaced, how a font is asked for a character, and how a
 * text is checked against a font. The default font is shared by the whole process, so the fixture
 * clears it after each test. ValidateText returns the given font when it covers the text, and
 * otherwise logs a warning and returns the default font.
 */
#include <gtest/gtest.h>

#include "framework/core/text/FontUtility.h"
#include "tests/support/LogCapture.h"

namespace {

using Halvorn::FilteredLogger::Severity;

using Halvorn::Utility::Font;
using Halvorn::Utility::FontUtility;

// Joined by the compiler, so the macro has to expand to a string literal.
const std::string kFontPath = HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf";

class FontUtilityTest : public ::testing::Test {
 protected:
  void TearDown() override { FontUtility::SetDefaultFont(nullptr); }
};

TEST_F(FontUtilityTest, BuiltInFontLoadsOnFirstUseAndIsKept) {
  const auto font = FontUtility::DefaultFont();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->HasGlyph(U'A'));
  // The same pointer again: the font is not loaded anew on the second call.
  EXPECT_EQ(FontUtility::DefaultFont(), font);

  const auto replacement = Font::FromFile(kFontPath);
  FontUtility::SetDefaultFont(replacement);
  EXPECT_EQ(FontUtility::DefaultFont(), replacement);
}

TEST_F(FontUtilityTest, CharactersThatAreNeverDrawnAlwaysPass) {
  const auto font = Font::FromFile(kFontPath);
  ASSERT_NE(font, nullptr);
  for (char32_t c : {U'\t', U'\n', U'\r', char32_t{127}, char32_t{160}, char32_t{8217}}) {
    EXPECT_TRUE(FontUtility::FontHasCharacter(font, c)) << static_cast<int>(c);
    // These characters pass even without a font, so they are decided before any glyph is looked
    // up.
    EXPECT_TRUE(FontUtility::FontHasCharacter(nullptr, c)) << static_cast<int>(c);
  }
  EXPECT_TRUE(FontUtility::FontHasCharacter(font, U'\u05D0'));
  EXPECT_FALSE(FontUtility::FontHasCharacter(font, U'\u4E2D'));
  EXPECT_FALSE(FontUtility::FontHasCharacter(nullptr, U'A'));
}

TEST_F(FontUtilityTest, ValidateTextFallsBackOnTheFirstMissingCharacter) {
  // Two objects from the same file: equal in content but different as pointers, so the result
  // shows which of them was returned.
  const auto source = Font::FromFile(kFontPath);
  const auto fallback = Font::FromFile(kFontPath);
  FontUtility::SetDefaultFont(fallback);

  Halvorn::Testing::LogCapture capture;
  EXPECT_EQ(FontUtility::ValidateText(source, "Hello, \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n"), source);
  EXPECT_EQ(FontUtility::ValidateText(source, "\xF0\x9F\x98\x80 smile"), source);  // beyond 16 bits: unchecked
  EXPECT_TRUE(capture.Empty());

  // Both characters after the "a" are missing, yet only one warning is logged, since the check
  // ends at the first. It names the code point in decimal: U+4E2D is 20013.
  EXPECT_EQ(FontUtility::ValidateText(source, "a\xE4\xB8\xAD\xE6\x96\x87"), fallback);
  EXPECT_EQ(FontUtility::ValidateText(nullptr, "a"), fallback);
  const auto warnings = capture.Messages(Severity::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Unsupported character \xE4\xB8\xAD (20013) in text \"a\xE4\xB8\xAD\xE6\x96\x87\"");
  EXPECT_EQ(warnings[1], "Unsupported character a (97) in text \"a\"");
}

TEST_F(FontUtilityTest, UnreadableFontsAreRefusedWithAnError) {
  Halvorn::Testing::LogCapture capture;
  EXPECT_EQ(Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "garbage"), nullptr);
  EXPECT_EQ(Font::FromBytes({}, "empty"), nullptr);
  EXPECT_EQ(Font::FromFile(HALVORN_ASSETS_DIR "/fonts/missing.ttf"), nullptr);
  // One error for each of the three refusals: bytes that are no font, no bytes, and a missing
  // file.
  EXPECT_EQ(capture.Count(Severity::Error), 3);
}

}  // namespace
