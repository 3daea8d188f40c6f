/*
 * Lays out short strings with the shipped fonts and checks the quads, line counts, preferred sizes
 * and diagnostics that come back. The fixture builds a font with a Latin face, a CJK fallback and
 * two sprites; one helper fills in the layout rectangle and another measures text where nothing
 * can wrap. Most expected positions are worked out from those measurements and the font's own
 * metrics, so few pixel values are fixed here. Coordinates start at the rectangle's lower left
 * corner and y runs upwards. The parameterised suites reuse the fixture for the nine anchors and
 * for malformed input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/TextLayout.h"
#include "tests/engine/text/TextFixtures.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::FontStyle;
using Engine::TextAnchor;
using Engine::TextLayout;
using Engine::TextLayoutResult;
using Engine::TextQuad;
using Engine::TextSettings;

// Starts inside out, with left and bottom at the largest float and right and top at its negative,
// so the first corner replaces all four. The later initialisers read left, which works because
// left is declared first. With no quads the box stays inside out.
struct Box {
  float left = std::numeric_limits<float>::max(), bottom = left, right = -left, top = -left;
};

// Measures the quads as drawn, which can differ by a few pixels from the pen advance that
// preferredWidth reports.
Box Bounds(const TextLayoutResult& result) {
  Box box;
  for (const auto& quad : result.quads) {
    for (const auto& corner : quad.corners) {
      box.left = std::min(box.left, corner.x);
      box.right = std::max(box.right, corner.x);
      box.bottom = std::min(box.bottom, corner.y);
      box.top = std::max(box.top, corner.y);
    }
  }
  return box;
}

// gtest builds a new fixture for each test, so each test gets its own FontAsset, while the faces
// behind it are static and shared by the whole binary.
class TextLayoutTest : public ::testing::Test {
 protected:
  TextSettings Settings(float width = 300, float height = 200, float size = 20) {
    TextSettings settings;
    settings.font = font_;
    settings.fontSize = size;
    settings.width = width;
    settings.height = height;
    return settings;
  }
  // The rectangle is a million units each way, so only the text's own line breaks can end a line.
  float Width(const std::string& text, float size = 20) {
    auto settings = Settings(1e6f, 1e6f, size);
    return TextLayout::Layout(text, settings).preferredWidth;
  }

  std::shared_ptr<Engine::FontAsset> font_ = Engine::Testing::MakeFont(SpriteFont());

  // Sprite tags use the position in this list: coin is 0 and gem is 1, so any index from 2 up is
  // outside the set.
  static Engine::FontAssetSettings SpriteFont() {
    Engine::FontAssetSettings settings;
    settings.sprites.texture = "ui/icons";
    settings.sprites.textureWidth = 64;
    settings.sprites.textureHeight = 32;
    settings.sprites.sprites = {{"coin", 0, 0, 32, 32}, {"gem", 32, 0, 32, 16}};
    return settings;
  }
};

TEST_F(TextLayoutTest, WrapsAtTheWidthBetweenWords) {
  const float word = Width("lllll");
  // Room for two words, the space between them and one unit to spare, so the third word has to
  // wrap.
  auto settings = Settings(word * 2 + font_->Advance(U' ', 20, FontStyle::Normal) + 1);
  const auto result = TextLayout::Layout("lllll lllll lllll", settings);
  EXPECT_EQ(result.lineCount, 2);
  // Three words of five letters; spaces give no quads, so quad 10 is the first letter of the third
  // word.
  EXPECT_EQ(result.quads.size(), 15u);
  // The preferred width is that of the unwrapped text, even though this layout was wrapped to a
  // narrower one.
  EXPECT_FLOAT_EQ(result.preferredWidth, Width("lllll lllll lllll"));
  // The third word starts the second line at the left edge.
  EXPECT_LT(result.quads[10].corners[0].x, result.quads[1].corners[0].x);
  EXPECT_LT(result.quads[10].corners[0].y, result.quads[0].corners[0].y);

  // With horizontal overflow the width no longer breaks lines, so the same text and rectangle give
  // one line.
  settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
  EXPECT_EQ(TextLayout::Layout("lllll lllll lllll", settings).lineCount, 1);
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksInside) {
  // Four of the eight letters fit, with half a unit against rounding. There is no space to break
  // at, so the word itself splits into four and four.
  auto settings = Settings(Width("llll") + 0.5f);
  EXPECT_EQ(TextLayout::Layout("llllllll", settings).lineCount, 2);
}

TEST_F(TextLayoutTest, TruncatesLinesThatCrossTheBottom) {
  const float line = font_->LineHeight(20);
  // The third line would span from 2 to 3 line heights in a rectangle of 2.5, so it is dropped
  // whole rather than cut.
  auto settings = Settings(300, line * 2.5f);
  auto result = TextLayout::Layout("a\nb\nc", settings);
  EXPECT_EQ(result.lineCount, 2);
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.quads.size(), 2u);
  // The preferred height counts the dropped line too, so a caller can learn how much room the full
  // text needs.
  EXPECT_FLOAT_EQ(result.preferredHeight, 3 * line);

  settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
  result = TextLayout::Layout("a\nb\nc", settings);
  EXPECT_EQ(result.lineCount, 3);
  EXPECT_FALSE(result.truncated);
}

// Each fraction is the share of the free space that lies left of the text or below it, so an
// expected position is the fraction times the rectangle's size less the text's.
struct AlignmentCase {
  const char* name;
  TextAnchor anchor;
  float horizontal;  // 0 left, 0.5 centre, 1 right
  float vertical;    // 0 bottom, 0.5 middle, 1 top
};

std::string CaseName(const AlignmentCase& c) { return c.name; }
// gtest finds PrintTo by argument-dependent lookup and shows the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const AlignmentCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from TextLayoutTest.
class TextAlignmentTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignmentTest, PlacesTheTextInTheRectangle) {
  auto settings = Settings(300, 200, 20);
  settings.alignment = GetParam().anchor;
  const auto result = TextLayout::Layout("Hxh", settings);
  const float width = Width("Hxh"), line = font_->LineHeight(20);
  const Box box = Bounds(result);
  // The text's pen box, from its ink box: ink lies within a few pixels of the pen extent.
  const float expectedLeft = (300 - width) * GetParam().horizontal;
  EXPECT_NEAR(box.left, expectedLeft, 4.0f);
  EXPECT_NEAR(box.right, expectedLeft + width, 4.0f);
  // The top of the single line stands at one line height for the lower anchors, halfway between
  // that and 200 for the middle ones, and at 200 for the upper ones.
  const float expectedTop = line + (200 - line) * GetParam().vertical;
  // The letters need not fill their line, so the ink is only required to lie inside the one-line
  // band, give or take one unit.
  EXPECT_LE(box.top, expectedTop + 1.0f);
  EXPECT_GE(box.bottom, expectedTop - line - 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignmentTest,
                         ::testing::Values(AlignmentCase{"UpperLeft", TextAnchor::UpperLeft, 0, 1},
                                           AlignmentCase{"UpperCenter", TextAnchor::UpperCenter, 0.5f, 1},
                                           AlignmentCase{"UpperRight", TextAnchor::UpperRight, 1, 1},
                                           AlignmentCase{"MiddleLeft", TextAnchor::MiddleLeft, 0, 0.5f},
                                           AlignmentCase{"MiddleCenter", TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                           AlignmentCase{"MiddleRight", TextAnchor::MiddleRight, 1, 0.5f},
                                           AlignmentCase{"LowerLeft", TextAnchor::LowerLeft, 0, 0},
                                           AlignmentCase{"LowerCenter", TextAnchor::LowerCenter, 0.5f, 0},
                                           AlignmentCase{"LowerRight", TextAnchor::LowerRight, 1, 0}),
                         Halvorn::Testing::NameOfCase{});

TEST_F(TextLayoutTest, LineSpacingScalesTheDistanceBetweenBaselines) {
  auto settings = Settings();
  const auto single = TextLayout::Layout("x\nx", settings);
  settings.lineSpacing = 2;
  const auto doubled = TextLayout::Layout("x\nx", settings);
  ASSERT_EQ(single.quads.size(), 2u);
  ASSERT_EQ(doubled.quads.size(), 2u);
  // Both quads show the same glyph, so the distance between their lower left corners equals the
  // distance between the baselines.
  const float gap = single.quads[0].corners[0].y - single.quads[1].corners[0].y;
  EXPECT_FLOAT_EQ(gap, font_->LineHeight(20));
  EXPECT_FLOAT_EQ(doubled.quads[0].corners[0].y - doubled.quads[1].corners[0].y, 2 * gap);
  // Spacing applies to both lines and not just to the gap between them: two lines at spacing 2
  // prefer four line heights, not three.
  EXPECT_FLOAT_EQ(doubled.preferredHeight, 2 * single.preferredHeight);
}

TEST_F(TextLayoutTest, BestFitLandsOnTheLargestSizeThatFits) {
  auto settings = Settings(200, 60);
  settings.bestFit = true;
  settings.minSize = 8;
  settings.maxSize = 60;
  const std::string text = "Best fit shrinks this text";
  const auto result = TextLayout::Layout(text, settings);
  // A size strictly between the limits shows that the fit decided it and not one of the bounds.
  ASSERT_GT(result.fontSize, 8.0f);
  ASSERT_LT(result.fontSize, 60.0f);
  // Lays the text out again at a fixed size with best fit off, so the search is judged by an
  // ordinary layout. The two extra units let ink reach slightly past the pen extent at the right
  // edge.
  const auto fitsAt = [&](float size) {
    auto fixed = Settings(200, 60, size);
    const auto laid = TextLayout::Layout(text, fixed);
    return !laid.truncated && laid.preferredHeight <= 60 && Bounds(laid).right <= 200 + 2;
  };
  EXPECT_TRUE(fitsAt(result.fontSize));
  // One unit more must fail, which places the result less than one unit below the largest size
  // that fits.
  EXPECT_FALSE(fitsAt(result.fontSize + 1));
  EXPECT_FALSE(result.truncated);

  settings.minSize = settings.maxSize = 0;  // nothing to search
  EXPECT_TRUE(TextLayout::Layout(text, settings).quads.empty());
}

TEST_F(TextLayoutTest, PreferredSizesOfUnbrokenAndWrappedText) {
  auto settings = Settings();
  const auto result = TextLayout::Layout("ll\nlll", settings);
  // The width is that of the widest line, three letters here, and not the five letters of both
  // lines together.
  EXPECT_FLOAT_EQ(result.preferredWidth, 3 * font_->Advance(U'l', 20, FontStyle::Normal));
  EXPECT_FLOAT_EQ(result.preferredHeight, 2 * font_->LineHeight(20));
}

TEST_F(TextLayoutTest, SpriteTagGivesASpriteQuadAfterTheSpace) {
  auto settings = Settings();
  const auto result = TextLayout::Layout("12 <sprite=0>", settings);
  // Two digits and the sprite; the space between them moves the pen but gives no quad.
  ASSERT_EQ(result.quads.size(), 3u);
  EXPECT_EQ(result.quads[0].kind, TextQuad::Kind::Glyph);
  EXPECT_EQ(result.quads[1].kind, TextQuad::Kind::Glyph);
  const auto& sprite = result.quads[2];
  EXPECT_EQ(sprite.kind, TextQuad::Kind::Sprite);
  EXPECT_EQ(sprite.sprite, 0);
  // Indices count laid-out characters, including those without a quad: the digits are 0 and 1, the
  // space is 2 and the sprite is 3.
  EXPECT_EQ(sprite.character, 3);
  // Trailing spaces do not count in a width, so the space is added on its own.
  EXPECT_FLOAT_EQ(sprite.corners[0].x, Width("12") + font_->Advance(U' ', 20, FontStyle::Normal));
  EXPECT_FLOAT_EQ(sprite.corners[1].y - sprite.corners[0].y, font_->LineHeight(20));  // at line height
  EXPECT_FLOAT_EQ(sprite.corners[2].x - sprite.corners[1].x, font_->LineHeight(20));  // a square sprite
  // The coin is 32 wide on a sheet of 64, so its right edge is at u = 32 / 64.
  EXPECT_FLOAT_EQ(sprite.corners[2].u, 0.5f);
}

TEST_F(TextLayoutTest, SpriteOutsideTheSetShowsNothingAndWarnsOncePerText) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto settings = Settings();
  const auto result = TextLayout::Layout("a<sprite=7>b<sprite=9>", settings);
  // Only a and b are drawn. The two bad indices, 7 and 9, share one warning because they stand in
  // the same text.
  EXPECT_EQ(result.quads.size(), 2u);
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
}

TEST_F(TextLayoutTest, RichTextOffShowsTheTagsAsText) {
  auto settings = Settings();
  settings.richText = false;
  const auto result = TextLayout::Layout("<b>x</b>", settings);
  // Three characters for the opening tag, one for x and four for the closing tag, each with its
  // own quad.
  EXPECT_EQ(result.characterCount, 8);
  EXPECT_EQ(result.quads.size(), 8u);
  settings.richText = true;
  const auto styled = TextLayout::Layout("<b>x</b>", settings);
  ASSERT_EQ(styled.quads.size(), 1u);
  EXPECT_EQ(styled.quads[0].glyph.style, FontStyle::Bold);
}

TEST_F(TextLayoutTest, ColourAndSizeTagsReachTheQuads) {
  auto settings = Settings();
  const auto result = TextLayout::Layout("a<color=#FF000080>b<size=40>c</size></color>", settings);
  ASSERT_EQ(result.quads.size(), 3u);
  EXPECT_EQ(result.quads[0].corners[0].color, (Engine::Color{1, 1, 1, 1}));
  EXPECT_NEAR(result.quads[1].corners[0].color.r, 1.0f, 1e-6);
  EXPECT_NEAR(result.quads[1].corners[0].color.g, 0.0f, 1e-6);
  // The last two hex digits are the alpha: 80 is 128 out of 255, about half.
  EXPECT_NEAR(result.quads[1].corners[0].color.a, 128.0f / 255.0f, 1e-6);
  const float heightB = result.quads[1].corners[1].y - result.quads[1].corners[0].y;
  const float heightC = result.quads[2].corners[1].y - result.quads[2].corners[0].y;
  // The two quads hold different letters, so doubling the size need not make one exactly twice as
  // tall as the other.
  EXPECT_GT(heightC, heightB * 1.5f);
}

TEST_F(TextLayoutTest, MovingOneCharacterMovesOnlyItsQuadWithoutReshaping) {
  auto settings = Settings();
  auto result = TextLayout::Layout("abc", settings);
  ASSERT_EQ(result.quads.size(), 3u);
  const auto before = result.quads;
  // Taken after the layout, so shaping abc is already counted and only later work shows in the
  // difference.
  const auto shaped = font_->Shaper().ShapeCount();
  for (auto& corner : result.quads[1].corners) {
    // Edits the finished result directly, as a caller animating single letters would, without
    // another layout.
    corner.y += 10;
    corner.color = {1, 0, 0, 1};
  }
  // The atlas changes under the text; taking the new coordinates keeps the caller's positions.
  font_->RequestCharacters("QWERTYUIOPASDFGHJKLZXCVBNM", 20, FontStyle::Italic);
  // Works on the result in place and leaves positions and colours alone: the middle quad stays ten
  // units up and red, its neighbours stay where they were and white.
  TextLayout::RefreshTextureCoordinates(result, *font_);
  // The 26 requested letters are shaped as one run and add one to the count; the refresh adds
  // none.
  EXPECT_EQ(font_->Shaper().ShapeCount(), shaped + 1) << "only the new request was shaped";
  for (std::size_t q = 0; q < 3; ++q) {
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(result.quads[q].corners[k].x, before[q].corners[k].x);
      EXPECT_FLOAT_EQ(result.quads[q].corners[k].y, before[q].corners[k].y + (q == 1 ? 10.0f : 0.0f));
    }
  }
  EXPECT_EQ(result.quads[1].corners[2].color, (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(result.quads[0].corners[2].color, (Engine::Color{1, 1, 1, 1}));
}

TEST_F(TextLayoutTest, UnchangedWordsAreNotShapedAgain) {
  auto settings = Settings();
  TextLayout::Layout("Coins: 100", settings);
  const auto shaped = font_->Shaper().ShapeCount();
  TextLayout::Layout("Coins: 101", settings);
  // Shaped words are kept and found again, so the unchanged start of the text costs nothing and
  // only 101 is shaped.
  EXPECT_EQ(font_->Shaper().ShapeCount(), shaped + 1);
}

TEST_F(TextLayoutTest, SizesOfZeroOrLessLayOutNothingAndNonFiniteSizesAreRefused) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // Zero and negative sizes are ordinary ways to show nothing, so they give an empty result
  // without an error.
  for (float size : {0.0f, -3.0f}) {
    const auto result = TextLayout::Layout("abc", Settings(300, 200, size));
    EXPECT_TRUE(result.quads.empty());
    EXPECT_EQ(result.preferredWidth, 0.0f);
    EXPECT_EQ(result.preferredHeight, 0.0f);
  }
  // Has to be read before the next loop, because the same capture goes on counting the errors
  // raised there.
  EXPECT_EQ(diagnostics.Errors(), 0);
  // NaN and infinity each report one error, which makes the two counted below.
  for (float size : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_TRUE(TextLayout::Layout("abc", Settings(300, 200, size)).quads.empty());
  }
  EXPECT_EQ(diagnostics.Errors(), 2);
  // A zero-size run inside a text draws nothing but leaves the rest.
  EXPECT_EQ(TextLayout::Layout("a<size=0>bc</size>d", Settings()).quads.size(), 2u);
}

// One number serves for both characters and quads, so the texts contain no spaces: a space counts
// as a character but has no quad.
struct UntrustedCase {
  const char* name;
  std::string text;
  int characters;
};

std::string CaseName(const UntrustedCase& c) { return c.name; }
void PrintTo(const UntrustedCase& c, std::ostream* os) { *os << c.name; }

class UntrustedTextTest : public TextLayoutTest, public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(UntrustedTextTest, LaysOutAsWritten) {
  const auto result = TextLayout::Layout(GetParam().text, Settings(1000, 200));
  EXPECT_EQ(result.characterCount, GetParam().characters);
  EXPECT_EQ(static_cast<int>(result.quads.size()), GetParam().characters);
}

// Each bad byte becomes one replacement character, so the first case counts a, two replacements
// and z. A tag that is unknown, malformed or without its partner stays as text. In the crossed
// case the fifteen characters lose the seven of <b> and </b>, which leaves <i>, a and </i>: 3 + 1
// + 4 = 8.
INSTANTIATE_TEST_SUITE_P(Cases, UntrustedTextTest,
                         ::testing::Values(UntrustedCase{"InvalidUtf8AsReplacement", "a\xFF\xC0z", 4},
                                           UntrustedCase{"UnknownTag", "<q>a</q>", 8},
                                           UntrustedCase{"UnclosedTag", "<b>a", 4},
                                           UntrustedCase{"StrayClosingTag", "a</i>", 5},
                                           UntrustedCase{"MalformedColour", "<color=#12>a</color>", 20},
                                           UntrustedCase{"CrossedTagsKeepTheLaterOneAsText", "<b><i>a</b></i>", 8},
                                           UntrustedCase{"UnfinishedBracket", "a<b", 3}),
                         Halvorn::Testing::NameOfCase{});

TEST_F(TextLayoutTest, AnyLengthLaysOutButAtMostTheGlyphLimitIsShown) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto settings = Settings(100, 100);
  // Overflow both ways keeps the small rectangle from wrapping or truncating the text, so only the
  // glyph limit can reduce the quads.
  settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
  settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
  const auto result = TextLayout::Layout(std::string(20000, 'a'), settings);
  EXPECT_EQ(result.quads.size(), TextLayout::kMaximumQuads);
  // The limit applies to the quads alone; the character count still covers the whole text, and the
  // excess is reported by a single warning.
  EXPECT_EQ(result.characterCount, 20000);
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
}

TEST_F(TextLayoutTest, FallbackFaceDrawsCjkAndItWrapsBetweenIdeographs) {
  const float ideograph = font_->Advance(U'\u4E2D', 20, FontStyle::Normal);
  // Two ideographs fit and the third does not. The text has no spaces, so the break must fall
  // between ideographs.
  auto settings = Settings(ideograph * 2.5f, 200);
  const auto result = TextLayout::Layout("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", settings);  // three ideographs
  EXPECT_EQ(result.quads.size(), 3u);
  EXPECT_EQ(result.lineCount, 2);
  // The quad names the face that supplied its glyph. CjkFace returns the same static face on every
  // call, so comparing pointers is enough.
  EXPECT_EQ(result.quads[0].glyph.face, Engine::Testing::CjkFace().get());
}

TEST_F(TextLayoutTest, ShapedRunsKeepTheGivenOrder) {
  // Arabic already in display order (presentation forms from the bidirectional step) is drawn left
  // to right as given.
  const auto result = TextLayout::Layout("\xEF\xBA\xB3\xEF\xBB\xBC\xEF\xBA\x8E", Settings());
  ASSERT_EQ(result.quads.size(), 3u);
  // Laying the run out from right to left, as is usual for Arabic, would reverse these positions
  // and turn the prepared order round a second time.
  EXPECT_LT(result.quads[0].corners[0].x, result.quads[1].corners[0].x);
  EXPECT_LT(result.quads[1].corners[0].x, result.quads[2].corners[0].x);
  // Indices count decoded characters, not bytes: the nine bytes are three characters, 0 to 2.
  EXPECT_EQ(result.quads[0].character, 0);
  EXPECT_EQ(result.quads[2].character, 2);
}

}  // namespace
