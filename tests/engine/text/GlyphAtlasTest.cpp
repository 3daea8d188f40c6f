/*
 * Exercises the glyph atlas alone, through a font asset and through laid-out text. Requests place
 * glyph bitmaps in one shared image that grows from its initial to its maximum size and then
 * evicts the glyphs unused for longest. Since places can move, laid-out text records the atlas
 * version and must refresh its texture coordinates once that version has changed. Pixel
 * comparisons against a fresh rendering show that a place still holds the right glyph.
 */
#include <gtest/gtest.h>

#include "engine/text/TextLayout.h"
#include "tests/engine/text/TextFixtures.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::FontStyle;
using Engine::GlyphAtlas;
using Engine::GlyphAtlasSettings;
using Engine::GlyphKey;

// The key keeps a raw pointer to the face and the local shared pointer ends with this function, so
// the face must be kept alive elsewhere, as the shared test face is.
GlyphKey Key(char32_t c, FontStyle style = FontStyle::Normal) {
  const auto face = Engine::Testing::LatinFace();
  return {face.get(), face->GlyphIndex(c), style};
}

// The atlas pixels under a glyph's place equal a fresh rendering of that glyph.
void ExpectAtlasHolds(GlyphAtlas& atlas, const GlyphKey& key) {
  const Engine::AtlasGlyph* place = atlas.Find(key);
  ASSERT_NE(place, nullptr);
  const auto bitmap =
      key.face->RenderDistanceField(key.glyph, atlas.Settings().samplingSize, atlas.Settings().spread, key.style);
  ASSERT_TRUE(bitmap.has_value());
  ASSERT_EQ(place->width, bitmap->width);
  for (int row = 0; row < place->height; ++row) {
    for (int column = 0; column < place->width; ++column) {
      // Pixels are stored row by row, one value each. With a width of 128, a place at x 5, y 2 has
      // its pixel at column 3, row 1 at index (2 + 1) * 128 + 5 + 3 = 392. A mismatch leaves only
      // this helper; the calling test goes on.
      ASSERT_EQ(atlas.Pixels()[static_cast<std::size_t>(place->y + row) * atlas.Width() + place->x + column],
                bitmap->pixels[static_cast<std::size_t>(row) * bitmap->width + column])
          << "glyph " << key.glyph << " at " << column << "," << row;
    }
  }
}

TEST(GlyphAtlasTest, RequestCharactersGrowsOnceForNewCharactersAndNotForTheSameOnes) {
  Engine::FontAssetSettings settings;
  // Small enough that the 26 letters do not fit, which forces the atlas to grow.
  settings.atlas.initialSize = 64;
  const auto font = Engine::Testing::MakeFont(settings);
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  font->RequestCharacters(text, 24, FontStyle::Normal);
  // The letters arrive as one batch, and room for all of them is made in a single growth instead
  // of one per letter.
  EXPECT_EQ(font->Atlas().GrowCount(), 1);
  EXPECT_GT(font->Atlas().Width(), 64);
  EXPECT_EQ(font->Atlas().GlyphCount(), text.size());
  const auto version = font->Atlas().Version();

  font->RequestCharacters(text, 40, FontStyle::Normal);  // any size: one distance field serves
  font->RequestCharacters("CAB", 12, FontStyle::Normal);
  EXPECT_EQ(font->Atlas().GrowCount(), 1);
  // An unchanged version means that coordinates taken earlier are still valid, so requests for
  // glyphs already held must not touch it.
  EXPECT_EQ(font->Atlas().Version(), version);
  for (char c : text) ExpectAtlasHolds(font->Atlas(), Key(static_cast<char32_t>(c)));

  font->RequestCharacters("A", 24, FontStyle::Bold);  // another style is another glyph
  EXPECT_EQ(font->Atlas().GlyphCount(), text.size() + 1);
}

TEST(GlyphAtlasTest, AtTheLargestSizeTheLeastRecentlyUsedGlyphsMakeRoom) {
  GlyphAtlasSettings settings;
  settings.initialSize = 64;
  settings.maximumSize = 128;
  GlyphAtlas atlas(settings);
  std::vector<GlyphKey> first;
  for (char32_t c = U'a'; c <= U'f'; ++c) first.push_back(Key(c));
  ASSERT_TRUE(atlas.Request(first));
  // One letter per request, so that each may push out older glyphs; the letters of a single batch
  // would all have to fit together.
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    const GlyphKey key = Key(c);
    ASSERT_TRUE(atlas.Request({&key, 1}));
    // Find counts as a use. Without this call "a" would be as old as "b" to "f" and would be
    // evicted like them.
    atlas.Find(first[0]);  // "a" stays in use
  }
  EXPECT_EQ(atlas.Width(), 128);
  EXPECT_NE(atlas.Find(first[0]), nullptr);
  // "f" was last used in the first request, before all 26 capitals.
  EXPECT_EQ(atlas.Find(first[5]), nullptr) << "the glyph used longest ago made room";
  ExpectAtlasHolds(atlas, first[0]);
  ExpectAtlasHolds(atlas, Key(U'Z'));
}

TEST(GlyphAtlasTest, ARequestThatCannotFitEvenAloneIsReported) {
  GlyphAtlasSettings settings;
  // With initial and maximum size equal the atlas cannot grow, and being empty it has nothing to
  // evict; a "W" sampled at 64 pixels is too large for 16.
  settings.initialSize = 16;
  settings.maximumSize = 16;
  settings.samplingSize = 64;
  GlyphAtlas atlas(settings);
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const GlyphKey key = Key(U'W');
  EXPECT_FALSE(atlas.Request({&key, 1}));
  EXPECT_EQ(atlas.Find(key), nullptr);
  EXPECT_TRUE(diagnostics.Contains("The glyph atlas is full at 16x16; 1 glyphs are not drawn"));
}

TEST(GlyphAtlasTest, LaidOutTextIsNeverDrawnFromAStalePlace) {
  Engine::FontAssetSettings settings;
  settings.atlas.initialSize = 64;
  settings.atlas.maximumSize = 128;
  const auto font = Engine::Testing::MakeFont(settings);
  Engine::TextSettings text;
  text.font = font;
  text.fontSize = 20;
  text.width = 400;
  text.height = 100;
  // The quads hold texture coordinates computed for the atlas as it is now, and atlasVersion
  // records which state that was.
  auto result = Engine::TextLayout::Layout("xyz", text);
  ASSERT_EQ(result.quads.size(), 3u);
  // Many other glyphs: the atlas grows, repacks and evicts.
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    const GlyphKey key = Key(c);
    font->Atlas().Request({&key, 1});
  }
  for (char32_t c = U'0'; c <= U'9'; ++c) {
    const GlyphKey key = Key(c, FontStyle::Bold);
    font->Atlas().Request({&key, 1});
  }
  // Guards the test itself: if the version had not moved, the refresh below would have nothing to
  // prove.
  ASSERT_NE(result.atlasVersion, font->Atlas().Version());
  // Every quad's glyph must be in the atlas afterwards, so any that were evicted have to be placed
  // again, not just looked up.
  Engine::TextLayout::RefreshTextureCoordinates(result, *font);
  EXPECT_EQ(result.atlasVersion, font->Atlas().Version());
  for (const auto& quad : result.quads) {
    ExpectAtlasHolds(font->Atlas(), quad.glyph);
    const Engine::AtlasGlyph* place = font->Atlas().Find(quad.glyph);
    // Corner 1 is the one at the place's own x and y. Coordinates are fractions of the atlas size,
    // so growth alone makes them stale: x 32 is 0.5 in an atlas 64 wide but 0.25 in one 128 wide.
    EXPECT_FLOAT_EQ(quad.corners[1].u, static_cast<float>(place->x) / static_cast<float>(font->Atlas().Width()));
    EXPECT_FLOAT_EQ(quad.corners[1].v, static_cast<float>(place->y) / static_cast<float>(font->Atlas().Height()));
  }
}

}  // namespace
