/*
 * Checks LabelLayout and StripMarkupTags as plain text in, result out, with no real font, label or
 * scene. FixedMetrics takes the font's place with constant advances, so the expected widths,
 * heights and scales can be worked out by hand. A layout row becomes LabelLayoutSettings, runs
 * through Layout once, and is compared by text, scale and preferred size. Arabic has its own test
 * because it also looks at the characters requested from the metrics, and the markup tags have a
 * second table.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"
#include "framework/localization/label/LabelLayout.h"
#include "framework/localization/label/MarkupTags.h"

namespace Halvorn::Localization {
namespace {

// Every character 10 units, a space 4, the invisible marks and fillers 0 (as a font draws them),
// line height 12 at an own size of 10.
class FixedMetrics : public ILabelMetrics {
 public:
  // Size and style are ignored, so a width depends on the characters alone, and bold markup cannot
  // change it.
  float Advance(char32_t codePoint, int, Engine::FontStyle) override {
    if (codePoint == U'\u200F' || codePoint == U'\uFEFF') return 0.0f;
    return codePoint == U' ' ? 4.0f : 10.0f;
  }
  // Equal to the font size in the tests, so the ratio of the two is 1 and widths come out
  // unscaled.
  int OwnSize() const override { return 10; }
  float LineHeight() const override { return 12.0f; }
  bool Dynamic() const override { return true; }
  void RequestCharacters(std::string_view text, int, Engine::FontStyle) override { requested = std::string(text); }

  std::string requested;
};

// The fields up to maxWrapLines are the input and the settings; from text on they are what Layout
// must return.
struct LayoutCase {
  const char* name;
  std::string input;
  float width;
  float height;
  bool resize;
  bool richText;
  WrapMode wrapMode;
  int maxWrapLines;
  std::u32string text;
  float scale;
  float preferredWidth;
  float preferredHeight;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& row) { return out << row.name; }

class LabelLayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayoutCases, LaysOutTextScaleAndPreferredSize) {
  const LayoutCase& row = GetParam();
  FixedMetrics metrics;
  LabelLayoutSettings settings;
  settings.maximumWidth = row.width;
  settings.maximumHeight = row.height;
  settings.fontSize = 10;
  settings.resize = row.resize;
  settings.supportRichText = row.richText;
  settings.wrapMode = row.wrapMode;
  settings.maxWrapLines = row.maxWrapLines;
  settings.realFontLineHeight = metrics.LineHeight() + 1.0f;
  LabelLayout layout(metrics, settings);

  const LabelLayoutResult result = layout.Layout(row.input);

  EXPECT_EQ(Engine::DecodeUtf8(result.text), row.text);
  EXPECT_NEAR(result.scale, row.scale, 1e-4f);
  // The preferred size is measured before scaling: "abcdefghij" in a width of 50 gives scale 0.5
  // and still a preferred width of 100.
  EXPECT_FLOAT_EQ(result.preferredWidth, row.preferredWidth);
  EXPECT_FLOAT_EQ(result.preferredHeight, row.preferredHeight);
}

// Off keeps the text's own line breaks and fits by scale alone. Widths add up per line, so "ab cd"
// is 4 * 10 + 4 = 44, and a final line break counts as a further line, so two lines ending in one
// are 3 * 13 = 39 high.
constexpr auto Off = WrapMode::NotAllowed;
// On may also break between words; a limit of 0 sets no maximum. In "aa bb cc dd" at width 30, two
// words take 20 + 4 + 20 = 44. With a limit of 2 lines the pairs stay together at scale 30 / 44;
// with no limit each word gets its own line, 20 wide, and 4 * 13 = 52 fits the height of 100 at
// scale 1.
constexpr auto On = WrapMode::Allowed;

// Lines are 13 high (line height 12 + 1) at font size 10 over own size 10.
INSTANTIATE_TEST_SUITE_P(
    Texts, LabelLayoutCases,
    testing::Values(
        LayoutCase{"DoubleSpaceGivesOneSpace", "ab  cd", 1000, 1000, true, false, Off, 0, U"ab cd", 1, 44, 13},
        LayoutCase{"TrailingSpaceMakesNoWord", "ab ", 1000, 1000, true, false, Off, 0, U"ab", 1, 20, 13},
        LayoutCase{"CarriageReturnLineFeedIsOneBreak", "ab\r\ncd", 1000, 1000, true, false, Off, 0, U"ab\ncd", 1, 20,
                   26},
        LayoutCase{"LoneCarriageReturnBreaks", "ab\rcd\n", 1000, 1000, true, false, Off, 0, U"ab\ncd\n", 1, 20, 39},
        LayoutCase{"FullwidthCommaKeepsCommaThenSpace", "\u4F60\u597D\uFF0C\u4E16\u754C", 1000, 1000, true, false, Off,
                   0, U"\u4F60\u597D\uFF0C \u4E16\u754C", 1, 54, 13},
        LayoutCase{"IdeographicFullStopsJoinWithoutSpace", "\u597D\u3002\u597D\u3002", 1000, 1000, true, false, Off, 0,
                   U"\u597D\u3002\u597D\u3002", 1, 44, 13},
        LayoutCase{"MarkupNotMeasuredWithRichText", "<b>ab</b> <color=#ff0000>cd</color>", 1000, 1000, true, true, Off,
                   0, U"<b>ab</b> <color=#ff0000>cd</color>", 1, 44, 13},
        LayoutCase{"MarkupMeasuredWithoutRichText", "<b>ab</b> cd", 1000, 1000, true, false, Off, 0, U"<b>ab</b> cd", 1,
                   114, 13},
        LayoutCase{"ResizeOffKeepsScaleOne", "abcdefghij", 50, 100, false, false, Off, 0, U"abcdefghij", 1, 100, 13},
        LayoutCase{"NotAllowedTwiceTooWideHalves", "abcdefghij", 50, 100, true, false, Off, 0, U"abcdefghij", 0.5f, 100,
                   13},
        LayoutCase{"AllowedStopsAtMaxWrapLines", "aa bb cc dd", 30, 100, true, false, On, 2, U"aa bb\ncc dd",
                   30.0f / 44.0f, 44, 26},
        LayoutCase{"AllowedWrapsUntilItFits", "aa bb cc dd", 30, 100, true, false, On, 0, U"aa\nbb\ncc\ndd", 1, 20, 52},
        LayoutCase{"ZeroRectShrinksToNothing", "ab", 0, 0, true, false, On, 0, U"ab", 0, 20, 13},
        LayoutCase{"ZeroRectEmptyTextKeepsScaleOne", "", 0, 0, true, false, On, 0, U"", 1, 0, 13}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(LabelLayout, ArabicIsMeasuredShapedAndOrderedWithMarkAfterEachLineFeed) {
  FixedMetrics metrics;
  LabelLayoutSettings settings;
  settings.maximumWidth = 1000;
  settings.maximumHeight = 1000;
  settings.fontSize = 10;
  settings.resize = true;
  settings.realFontLineHeight = 13;
  LabelLayout layout(metrics, settings);

  // "salaam" twice: shaped, its lam and alef join into one ligature, so four letters measure 30.
  const LabelLayoutResult result = layout.Layout("\u0633\u0644\u0627\u0645\n\u0633\u0644\u0627\u0645");

  // Per line this is 10 for each of U+FEE1, U+FEFC and U+FEB3, and 0 for the filler U+FEFF and the
  // mark U+200F. Counting the four unshaped letters would give 40.
  EXPECT_FLOAT_EQ(result.preferredWidth, 30);
  EXPECT_FLOAT_EQ(result.preferredHeight, 26);
  // Shaped forms right to left. The mark written after the line feed starts the second line, so in
  // display order it ends it, as the mark put before the whole text ends the first.
  EXPECT_EQ(Engine::DecodeUtf8(result.text), U"\uFEE1\uFEFC\uFEFF\uFEB3\u200F\n\uFEE1\uFEFC\uFEFF\uFEB3\u200F");
  // The characters to draw are requested in their shaped forms.
  EXPECT_EQ(Engine::DecodeUtf8(metrics.requested), U"\uFEE1\uFEFC\uFEFF\uFEB3\u200F\n\uFEE1\uFEFC\uFEFF\uFEB3");
}

struct MarkupCase {
  const char* name;
  std::string input;
  std::string stripped;
};

std::ostream& operator<<(std::ostream& out, const MarkupCase& row) { return out << row.name; }

class MarkupTagCases : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTagCases, RemovesExactlyTheTags) { EXPECT_EQ(StripMarkupTags(GetParam().input), GetParam().stripped); }

// A tag is "<", an optional "/", at least one letter, digit, "_", "=" or "#", and then ">";
// whatever breaks this stays as text. In "<<b>x" the first "<" is followed by another, so it
// stays, and the second opens the tag "<b>", which leaves "<x".
INSTANTIATE_TEST_SUITE_P(Tags, MarkupTagCases,
                         testing::Values(MarkupCase{"OpenAndClose", "<b>bold</b>", "bold"},
                                         MarkupCase{"ValueWithHash", "<color=#ff00ff>x</color>", "x"},
                                         MarkupCase{"UnicodeLettersAndConnector", "<\u00E9t\u00E9_1>x", "x"},
                                         MarkupCase{"SpaceInsideIsNoTag", "<size 10>x", "<size 10>x"},
                                         MarkupCase{"EmptyTagStays", "<>x</>", "<>x</>"},
                                         MarkupCase{"QuoteIsNoTagCharacter", "<a=\"b\">", "<a=\"b\">"},
                                         MarkupCase{"UnclosedThenTag", "<<b>x", "<x"},
                                         MarkupCase{"DashIsNoTagCharacter", "<a-b>", "<a-b>"},
                                         MarkupCase{"CutShort", "x<b", "x<b"}),
                         [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Halvorn::Localization
