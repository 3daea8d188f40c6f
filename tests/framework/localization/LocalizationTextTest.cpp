// Right-to-left text in display order, and whether fonts draw the translations of a language.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"
#include "engine/text/Bidi.h"
#include "framework/core/text/Font.h"
#include "framework/core/text/FontUtility.h"
#include "tests/framework/localization/LocalizationFixture.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;

// Checks the display order of right-to-left text and whether a font can draw the translations of a
// language. The first fixture starts the service in SetUp, while the font tests call StartWith
// themselves, because one of them needs a font's name for the configuration. Font answers are
// cached by the service, so the log tells whether a check scanned the strings or not.
class RightToLeft : public Testing::LocalizationTest {
 protected:
  void SetUp() override {
    SetSection("");
    ASSERT_TRUE(Start());
  }
};

// The text starts with a Latin letter, so it is ordered as it stands, although Hebrew follows.
TEST_F(RightToLeft, LatinTextGetsNoMark) {
  const std::string text = "abc \u05e9\u05dc\u05d5\u05dd";
  EXPECT_EQ(Engine::DecodeUtf8(Service()->ApplyBiDi(text)), Engine::DecodeUtf8(Engine::Bidi::LogicalToVisual(text)));
  EXPECT_EQ(Engine::DecodeUtf8(Service()->ApplyBiDi(text)).find(U'\u200F'), std::u32string::npos);
}

TEST_F(RightToLeft, HebrewAndArabicAreMarkedThenOrdered) {
  for (const std::string text : {"\u05e9\u05dc\u05d5\u05dd abc", "\u0645\u0631\u062d\u0628\u0627 1"}) {
    const std::u32string ours = Engine::DecodeUtf8(Service()->ApplyBiDi(text));
    // The right-to-left mark U+200F goes in front before ordering, so that the direction is
    // settled before the Latin letters or digits are placed.
    EXPECT_EQ(ours, Engine::DecodeUtf8(Engine::Bidi::LogicalToVisual("\u200F" + text))) << text;
    EXPECT_NE(ours, Engine::DecodeUtf8(text)) << text;
  }
}

class FontCheck : public Testing::LocalizationTest {
 protected:
  static Localization::FontPtr Shipped(const std::string& file) {
    return Utility::Font::FromFile(HALVORN_ASSETS_DIR "/fonts/" + file);
  }
  void StartWith(const std::string& fontsConfiguration = "[]") {
    SetSection(
        R"("fontsConfiguration": )" + fontsConfiguration,
        R"([{"name": "English"}, {"name": "French"}, {"name": "Japanese"}, {"name": "Thai"}, {"name": "ThaiEscaped"}])",
        R"({"english": {"a": "Hello"}, "french": {"a": "\u00c7a va, {0} ?", "b": "\u0153uvre"},
                   "japanese": {"a": "abc", "b": "\u3053\u3093\u306b\u3061\u306f"},
                   "thai": {"a": "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 {0}"},
                   "thaiescaped": {"a": "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 {{"}})");
    ASSERT_TRUE(Start());
    log_.Clear();
  }
};

TEST_F(FontCheck, DejaVuSansDrawsFrenchButNotJapanese) {
  StartWith();
  const auto font = Shipped("DejaVuSans.ttf");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(Service()->ValidateFont(font, "French"));
  EXPECT_TRUE(log_.Empty());
  EXPECT_FALSE(Service()->ValidateFont(font, "Japanese"));
  // The scan passes "abc" and stops at the first character without a glyph, U+3053, which is 12371
  // in decimal. The four characters after it are not reported.
  EXPECT_EQ(
      log_.Messages(Severity::Warning),
      (std::vector<std::string>{"Unsupported character '\u3053' (12371) in text \"\u3053\u3093\u306b\u3061\u306f\""}));
  log_.Clear();
  EXPECT_FALSE(Service()->ValidateFont(font, "Japanese"));
  EXPECT_TRUE(log_.Empty()) << "the answer is cached";
}

TEST_F(FontCheck, PlaceholderBracesAreNotCheckedButEscapedOnesAre) {
  StartWith();
  const auto thai = Shipped("NotoSansThai.ttf");
  ASSERT_NE(thai, nullptr);
  // A precondition: if the font had a brace glyph, the escaped case below could not fail.
  ASSERT_FALSE(thai->HasGlyph(U'{'));
  EXPECT_TRUE(Service()->ValidateFont(thai, "Thai"));
  // "{{" is shown as a single brace after formatting, so the font must be able to draw it, while
  // the braces of "{0}" disappear.
  EXPECT_FALSE(Service()->ValidateFont(thai, "ThaiEscaped"));
  const auto warnings = log_.Messages(Severity::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("Unsupported character '{' (123)")) << warnings[0];
}

TEST_F(FontCheck, AFontDeclaredUnableIsRefusedWithoutLookingAtItsGlyphs) {
  // Loaded before the start because the configuration refers to the font by its name. The font can
  // draw French, so a refusal can come only from the declaration.
  const auto font = Shipped("DejaVuSans.ttf");
  ASSERT_NE(font, nullptr);
  StartWith(R"([{"fontName": ")" + font->Name() + R"(", "unsupportedLanguages": ["Japanese", "French"]}])");
  EXPECT_FALSE(Service()->ValidateFont(font, "French"));
  EXPECT_FALSE(Service()->ValidateFont(font, "Japanese"));
  EXPECT_TRUE(log_.Empty()) << "no string was scanned";
  EXPECT_TRUE(Service()->ValidateFont(font, "English"));
}

TEST_F(FontCheck, TheActiveLanguageKeepsAFontThatDrawsItAndReplacesOneThatDoesNot) {
  StartWith();
  const auto thai = Shipped("NotoSansThai.ttf");
  EXPECT_EQ(Service()->ValidateFontForCurrentLanguage(Shipped("DejaVuSans.ttf"))->Name(),
            std::string(HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf"));
  EXPECT_EQ(Service()->ValidateFontForCurrentLanguage(thai), Utility::FontUtility::DefaultFont());
}

}  // namespace
}  // namespace Halvorn
