#include "engine/text/TextRuns.h"

#include <string>

namespace Engine {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x0C; }

// Scripts written without spaces between words: a line may end after any of their characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x0E00 && c <= 0x0E7F);
}

// Thai runs wrap per character here: no dictionary of Thai words is at hand, and a break inside a
// word reads better than text running past its label.

}  // namespace

std::vector<PlacedGlyph> ShapeStyledText(FontAsset& font, const std::vector<StyledCharacter>& characters) {
  std::vector<PlacedGlyph> out;
  out.reserve(characters.size());
  std::u32string run;
  std::size_t i = 0;
  while (i < characters.size()) {
    const StyledCharacter& first = characters[i];
    PlacedGlyph single;
    single.character = static_cast<int>(i);
    single.style = first.style;
    single.size = first.size;
    single.color = first.color;
    if (first.sprite >= 0) {
      single.sprite = first.sprite;
      const auto& sprites = font.Sprites().sprites;
      if (first.size > 0 && static_cast<std::size_t>(first.sprite) < sprites.size() &&
          sprites[first.sprite].height > 0) {
        const InlineSprite& sprite = sprites[first.sprite];
        single.advance = font.LineHeight(first.size) * sprite.width / sprite.height;
      }
      single.breakAfter = true;
      out.push_back(single);
      ++i;
      continue;
    }
    if (IsLineBreak(first.character)) {
      single.lineBreak = true;
      // A carriage return and line feed together end one line.
      if (first.character == U'\r' && i + 1 < characters.size() && characters[i + 1].character == U'\n' &&
          characters[i + 1].sprite < 0) {
        ++i;
      }
      out.push_back(single);
      ++i;
      continue;
    }
    const FontFace& face = font.FaceFor(first.character);
    if (first.size <= 0 || IsSpace(first.character)) {
      if (first.size > 0) {
        single.face = &face;
        single.glyph = face.GlyphIndex(first.character);
        single.advance = face.Advance(first.character, first.size, first.style);
      }
      single.space = IsSpace(first.character);
      single.breakAfter = true;
      out.push_back(single);
      ++i;
      continue;
    }
    // The run: same face, style and size, up to a space, a break, a sprite or a character after
    // which a line may end.
    std::size_t end = i;
    run.clear();
    while (end < characters.size()) {
      const StyledCharacter& c = characters[end];
      if (c.sprite >= 0 || IsSpace(c.character) || IsLineBreak(c.character)) break;
      if (c.style != first.style || c.size != first.size || &font.FaceFor(c.character) != &face) break;
      run.push_back(c.character);
      ++end;
      if (BreaksAnywhere(c.character)) break;
    }
    const float scale = first.size / static_cast<float>(face.UnitsPerEm());
    const float widening = IsBold(first.style) ? kBoldWidening * first.size : 0.0f;
    for (const ShapedGlyph& shaped : font.Shaper().Shape(face, run)) {
      PlacedGlyph glyph;
      glyph.face = &face;
      glyph.glyph = shaped.glyph;
      glyph.character = static_cast<int>(i + shaped.cluster);
      glyph.style = first.style;
      glyph.size = first.size;
      glyph.color = characters[i + shaped.cluster].color;
      glyph.advance = static_cast<float>(shaped.advance) * scale + (shaped.advance != 0 ? widening : 0.0f);
      glyph.xOffset = static_cast<float>(shaped.xOffset) * scale;
      glyph.yOffset = static_cast<float>(shaped.yOffset) * scale;
      out.push_back(glyph);
    }
    if (!out.empty() && out.back().face == &face) out.back().breakAfter = BreaksAnywhere(characters[end - 1].character);
    i = end;
  }
  return out;
}

}  // namespace Engine
