/*
 * Chooses the face that draws a character, scales line heights, and fills the glyph atlas before
 * drawing. The constructor first brings its input into the state the other methods rely on.
 */
#include "engine/text/FontAsset.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/Utf8.h"
#include "engine/text/TextRuns.h"

namespace Engine {

FontAsset::FontAsset(std::shared_ptr<FontFace> face, std::vector<std::shared_ptr<FontFace>> fallbacks,
                     FontAssetSettings settings)
    : face_(std::move(face)),
      fallbacks_(std::move(fallbacks)),
      settings_(std::move(settings)),
      atlas_(settings_.atlas) {
  // LineHeight divides by the own size, so it must not stay zero.
  if (settings_.ownSize <= 0) settings_.ownSize = FontFace::kDefaultOwnSize;
  // FaceFor calls each fallback without a null check.
  std::erase(fallbacks_, nullptr);
}

float FontAsset::LineHeight(float size) const {
  // The offset is in pixels at the own size: with an offset of 4 at own size 32, text at size 16
  // gets 2 more.
  return face_->LineHeight(size) + settings_.lineHeightOffset * size / static_cast<float>(settings_.ownSize);
}

const FontFace& FontAsset::FaceFor(char32_t c) const {
  if (face_->HasCharacter(c)) return *face_;
  for (const auto& fallback : fallbacks_) {
    if (fallback->HasCharacter(c)) return *fallback;
  }
  return *face_;
}

void FontAsset::RequestCharacters(std::string_view text, float size, FontStyle style) {
  if (!std::isfinite(size)) {
    Diagnostics::Error("Characters requested at a size that is not a number, for " + Name());
    return;
  }
  if (size <= 0) return;
  TextStyle base;
  base.style = style;
  base.size = size;
  const auto glyphs = ShapeStyledText(*this, ParseRichText(DecodeUtf8(text), base, false));
  std::vector<GlyphKey> keys;
  keys.reserve(glyphs.size());
  for (const PlacedGlyph& glyph : glyphs) {
    // Spaces and entries without a face have no glyph to place in the atlas.
    if (glyph.face && !glyph.space) keys.push_back({glyph.face, glyph.glyph, glyph.style});
  }
  atlas_.Request(keys);
}

}  // namespace Engine
