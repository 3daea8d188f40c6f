/*
 * Checks a face's advances, metrics, error messages and distance-field bitmaps, and how a font
 * asset picks between its main face and its fallbacks. The expected advances come from FreeType
 * itself, called directly on the same font file, so they do not depend on the engine's own code.
 * The metrics are mostly checked as relations, such as sign and scaling, rather than as exact
 * figures.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/text/FontFace.h"
#include "tests/engine/text/TextFixtures.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::FontStyle;

// FreeType's own unhinted advance of a character, in pixels.
float FreeTypeAdvance(const std::string& path, char32_t c, int size) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, path.c_str(), 0, &face);
  // A width of 0 tells FreeType to use the height for both directions.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  FT_Load_Char(face, c, FT_LOAD_NO_HINTING);
  // linearHoriAdvance is a 16.16 fixed-point number, so 1114112 / 65536 is 17 pixels. It has to be
  // read before the face is released, because the glyph slot belongs to the face.
  const float advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
  // The face goes first: FT_Done_FreeType also destroys the faces still open in the library, and a
  // later FT_Done_Face would then use freed memory.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return advance;
}

TEST(FontFaceTest, AdvancesEqualFreeTypesAtThreeSizes) {
  const auto face = Engine::Testing::LatinFace();
  for (int size : {12, 32, 77}) {
    for (char32_t c : {U'A', U'W', U'i', U' ', U'\u00E9'}) {
      // The tolerance is one step of FreeType's 26.6 fixed-point format, 1/64 of a pixel.
      EXPECT_NEAR(face->Advance(c, static_cast<float>(size), FontStyle::Normal),
                  FreeTypeAdvance(HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf", c, size), 1.0 / 64)
          << "size " << size << " character " << static_cast<int>(c);
    }
  }
  // Synthesized bold widens by a fixed share of the size; italic keeps the advance.
  EXPECT_FLOAT_EQ(face->Advance(U'A', 24, FontStyle::Bold), face->Advance(U'A', 24, FontStyle::Normal) + 1.0f);
  EXPECT_FLOAT_EQ(face->Advance(U'A', 24, FontStyle::Italic), face->Advance(U'A', 24, FontStyle::Normal));
}

TEST(FontFaceTest, NamesAndMetrics) {
  const auto face = Engine::Testing::LatinFace();
  EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
  EXPECT_EQ(face->OwnSize(), 16);
  EXPECT_GT(face->LineHeight(), 16.0f);
  EXPECT_FLOAT_EQ(face->LineHeight(32), 2 * face->LineHeight(16));
  EXPECT_GT(face->Ascender(16), 0.0f);
  // The descender is signed and lies below the baseline, so the height from top to bottom is
  // ascender minus descender, not their sum.
  EXPECT_LT(face->Descender(16), 0.0f);
}

struct CharacterCase {
  const char* name;
  char32_t character;
  bool present;
};

std::string CaseName(const CharacterCase& c) { return c.name; }
void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class FontHasCharacterTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(FontHasCharacterTest, ThroughFaceAndFallbacks) {
  EXPECT_EQ(Engine::Testing::MakeFont()->HasCharacter(GetParam().character), GetParam().present);
}

// The cases cover both outcomes of the search: the CJK character is missing from the main face and
// found in a fallback, and the private-use one is found in neither.
INSTANTIATE_TEST_SUITE_P(Cases, FontHasCharacterTest,
                         ::testing::Values(CharacterCase{"Latin", U'A', true},
                                           CharacterCase{"ArabicPresentationForm", U'\uFEB3', true},
                                           CharacterCase{"CjkThroughFallback", U'\u4E2D', true},
                                           CharacterCase{"PrivateUse", U'\uE000', false}),
                         Halvorn::Testing::NameOfCase{});

TEST(FontFaceTest, CjkComesFromTheFallbackFace) {
  const auto font = Engine::Testing::MakeFont();
  EXPECT_FALSE(font->Face()->HasCharacter(U'\u4E2D'));
  EXPECT_EQ(&font->FaceFor(U'\u4E2D'), Engine::Testing::CjkFace().get());
  // When no face has the character, FaceFor still returns the main face. A caller that must know
  // whether the character exists has to ask HasCharacter.
  EXPECT_EQ(&font->FaceFor(U'\uE000'), font->Face().get());
}

TEST(FontFaceTest, UnreadableFacesAreRefusedWithTheirName) {
  std::string error;
  EXPECT_EQ(Engine::FontFace::FromBytes({'n', 'o', 'p', 'e'}, "junk.ttf", error), nullptr);
  EXPECT_EQ(error, "Not a readable font: junk.ttf");
  EXPECT_EQ(Engine::FontFace::FromBytes({}, "empty.ttf", error), nullptr);
  // The same string is passed to all three calls; the exact comparison below shows that a new
  // failure replaces the old message instead of adding to it.
  EXPECT_EQ(Engine::FontFace::FromFile("/nonexistent/x.ttf", error), nullptr);
  EXPECT_EQ(error, "Font file not found: /nonexistent/x.ttf");
}

TEST(FontFaceTest, DistanceFieldIsInsideAtTheCentreOfAnL) {
  const auto face = Engine::Testing::LatinFace();
  const auto bitmap = face->RenderDistanceField(face->GlyphIndex(U'l'), 32, 4, FontStyle::Normal);
  ASSERT_TRUE(bitmap.has_value());
  // A margin of the spread, 4, on both sides would by itself take 8 pixels, so a larger bitmap has
  // room for the glyph too.
  ASSERT_GT(bitmap->width, 8);
  ASSERT_GT(bitmap->height, 8);
  // The stem of "l" runs down the middle; the corners lie outside the outline.
  const auto at = [&](int x, int y) { return bitmap->pixels[static_cast<std::size_t>(y) * bitmap->width + x]; };
  // 128 marks the outline: larger values lie inside the glyph, smaller ones outside.
  EXPECT_GT(at(bitmap->width / 2, bitmap->height / 2), 128);
  EXPECT_LT(at(0, 0), 128);
  const auto space = face->RenderDistanceField(face->GlyphIndex(U' '), 32, 4, FontStyle::Normal);
  // A space has no outline, yet it gives a bitmap of width 0 rather than no bitmap, so callers
  // must accept an empty one and not take it for a failure.
  ASSERT_TRUE(space.has_value());
  EXPECT_EQ(space->width, 0);
}

}  // namespace
