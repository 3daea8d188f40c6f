/*
 * Turns a string into positioned, textured quads inside a box whose origin is at the bottom left,
 * with y up. Layout decodes the text, picks a size, shapes it into glyphs, breaks those into
 * lines, decides how many lines show, asks the atlas for their glyphs at once and only then builds
 * quads. Best fit repeats shaping and breaking for each trial size. The result records the atlas
 * version its coordinates belong to; RefreshTextureCoordinates renews them after the atlas has
 * changed, without laying out again.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/core/Utf8.h"
#include "engine/text/DefaultFont.h"
#include "engine/text/TextRuns.h"

namespace Engine {

namespace {

struct Line {
  std::size_t begin = 0, end = 0;  // glyphs [begin, end), the line break left out
  float width = 0;                 // trailing spaces left out
  float size = 0;                  // the largest size on the line sets its height
};

struct Lines {
  std::vector<Line> lines;
  float widest = 0;
  bool brokeWord = false;  // a word wider than the line was broken inside
};

// Measures glyphs [begin, end) and appends them as a line. The width is taken at the last glyph
// that is not a space, so hanging spaces affect neither alignment nor the widest line.
void CloseLine(Lines& out, const std::vector<PlacedGlyph>& glyphs, std::size_t begin, std::size_t end, float baseSize) {
  Line line{begin, end, 0, 0};
  float x = 0;
  for (std::size_t i = begin; i < end; ++i) {
    x += glyphs[i].advance;
    if (!glyphs[i].space) line.width = x;
    if (glyphs[i].face || glyphs[i].sprite >= 0) line.size = std::max(line.size, glyphs[i].size);
  }
  // A line with nothing sized on it still needs a height: it takes the size of the line break that
  // ends it, or else the base size.
  if (line.size <= 0) line.size = end < glyphs.size() && glyphs[end].lineBreak ? glyphs[end].size : baseSize;
  out.widest = std::max(out.widest, line.width);
  out.lines.push_back(line);
}

// Greedy breaking: a line ends at a line break, or before the word that would cross `width`
// (after the last break opportunity; inside the word when it alone is wider). Spaces at a line's
// end hang and do not count; a wrapped line does not start with them.
Lines BreakLines(const std::vector<PlacedGlyph>& glyphs, bool wrap, float width, float baseSize) {
  // Example with width 50, ten per glyph and a break allowed after the space: in "aaa bbbb" the
  // second b would reach 60, so the line closes before the first b with width 30, and that b is
  // carried to the next line.
  Lines out;
  std::size_t begin = 0;
  std::size_t lastBreak = 0;  // glyph index a line may start at; 0 for none on this line
  float x = 0;
  bool content = false;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const PlacedGlyph& glyph = glyphs[i];
    if (glyph.lineBreak) {
      CloseLine(out, glyphs, begin, i, baseSize);
      begin = i + 1;
      lastBreak = 0;
      x = 0;
      content = false;
      continue;
    }
    // A line takes its first visible glyph whatever its width, so breaking moves forward even when
    // the box is narrower than one glyph.
    if (!glyph.space && wrap && content && x + glyph.advance > width) {
      // Without a break opportunity on this line the word is split here, and brokeWord tells Fits
      // to refuse the size.
      std::size_t next = lastBreak > begin ? lastBreak : i;
      // Keep the glyphs of one character together.
      while (next == i && next > begin + 1 && glyphs[next].character == glyphs[next - 1].character) --next;
      if (lastBreak <= begin) out.brokeWord = true;
      CloseLine(out, glyphs, begin, next, baseSize);
      while (next < glyphs.size() && glyphs[next].space) ++next;
      begin = next;
      lastBreak = 0;
      x = 0;
      content = false;
      // The glyphs from the new start up to i were measured for the old line, so the position,
      // content flag and last break are rebuilt for the new one.
      for (std::size_t k = begin; k < i; ++k) {
        x += glyphs[k].advance;
        content = content || !glyphs[k].space;
        if (glyphs[k].breakAfter) lastBreak = k + 1;
      }
      if (begin > i) continue;
    }
    x += glyph.advance;
    content = content || !glyph.space;
    if (glyph.breakAfter) lastBreak = i + 1;
  }
  // Runs even with nothing left, so empty text has one line and text ending in a line break has an
  // empty last line.
  CloseLine(out, glyphs, begin, glyphs.size(), baseSize);
  return out;
}

float LineAdvance(const FontAsset& font, const Line& line, float lineSpacing) {
  return font.LineHeight(line.size) * lineSpacing;
}

float TotalHeight(const FontAsset& font, const Lines& lines, float lineSpacing) {
  float height = 0;
  for (const Line& line : lines.lines) height += LineAdvance(font, line, lineSpacing);
  return height;
}

// `size` is only the base: a size tag in the markup keeps its own value, so best fit does not
// scale it. `styled` is handed back for the character count.
std::vector<PlacedGlyph> Shape(FontAsset& font, std::u32string_view text, const TextSettings& settings, float size,
                               std::vector<StyledCharacter>& styled) {
  TextStyle base;
  base.style = settings.style;
  base.size = size;
  base.color = settings.color;
  styled = ParseRichText(text, base, settings.richText);
  return ShapeStyledText(font, styled);
}

bool Fits(const FontAsset& font, const std::vector<PlacedGlyph>& glyphs, const TextSettings& settings, float size) {
  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  const Lines lines = BreakLines(glyphs, wrap, settings.width, size);
  return !lines.brokeWord && lines.widest <= settings.width &&
         TotalHeight(font, lines, settings.lineSpacing) <= settings.height;
}

// The offset turns negative when the line is wider than the box, so centered text sticks out
// evenly: a line of 120 in 100 starts at -10.
float AlignX(TextAnchor anchor, float width, float lineWidth) {
  switch (anchor) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return (width - lineWidth) / 2;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return width - lineWidth;
    default:
      return 0;
  }
}

// Gives the y of the text's top edge, measured up from the bottom of the box. With height 100 and
// text 40 it is 100 for upper, 70 for middle and 40 for lower anchors.
float AlignTop(TextAnchor anchor, float height, float textHeight) {
  switch (anchor) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return (height + textHeight) / 2;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return textHeight;
    default:
      return height;
  }
}

// The corner order matches SetCorners: bottom left, top left, top right, bottom right. Texture
// rows run downwards, so the bottom corners take the larger v.
void SetGlyphCoordinates(TextQuad& quad, const AtlasGlyph& place, const GlyphAtlas& atlas) {
  const float w = static_cast<float>(atlas.Width()), h = static_cast<float>(atlas.Height());
  const float u0 = static_cast<float>(place.x) / w, u1 = static_cast<float>(place.x + place.width) / w;
  const float v0 = static_cast<float>(place.y) / h, v1 = static_cast<float>(place.y + place.height) / h;
  quad.corners[0].u = u0, quad.corners[0].v = v1;
  quad.corners[1].u = u0, quad.corners[1].v = v0;
  quad.corners[2].u = u1, quad.corners[2].v = v0;
  quad.corners[3].u = u1, quad.corners[3].v = v1;
}

void SetCorners(TextQuad& quad, float left, float bottom, float right, float top, const Color& color) {
  quad.corners[0].x = left, quad.corners[0].y = bottom;
  quad.corners[1].x = left, quad.corners[1].y = top;
  quad.corners[2].x = right, quad.corners[2].y = top;
  quad.corners[3].x = right, quad.corners[3].y = bottom;
  for (auto& corner : quad.corners) corner.color = color;
}

}  // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& settings) {
  TextLayoutResult result;
  // Checked before the sizes are compared, since a NaN would slip past the `<= 0` test below.
  if (!std::isfinite(settings.fontSize) || !std::isfinite(settings.width) || !std::isfinite(settings.height) ||
      !std::isfinite(settings.lineSpacing)) {
    Diagnostics::Error("Text layout refused: a size, extent or line spacing is not a finite number");
    return result;
  }
  const float requestedSize =
      settings.bestFit ? static_cast<float>(std::max(settings.minSize, settings.maxSize)) : settings.fontSize;
  if (requestedSize <= 0) return result;
  std::shared_ptr<FontAsset> font = settings.font ? settings.font : DefaultFontAsset();
  if (!font) {
    Diagnostics::Error("Text layout has no font: the built-in font could not be loaded");
    return result;
  }

  const std::u32string characters = DecodeUtf8(text);
  std::vector<StyledCharacter> styled;
  float size = settings.fontSize;
  std::vector<PlacedGlyph> glyphs;
  if (settings.bestFit) {
    // The largest whole size between the two that fits; the smaller when none does.
    int low = std::max(1, std::min(settings.minSize, settings.maxSize));
    int high = std::max(settings.minSize, settings.maxSize);
    int best = low;
    // Binary search, which relies on a size fitting whenever a larger one does. Between 10 and 40,
    // with 27 the largest that fits, it tries 25, 33, 29, 27 and 28. `best` starts at the lower
    // bound, which is what remains when nothing fits.
    while (low <= high) {
      const int middle = low + (high - low) / 2;
      if (Fits(*font, Shape(*font, characters, settings, static_cast<float>(middle), styled), settings,
               static_cast<float>(middle))) {
        best = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    size = static_cast<float>(best);
  }
  glyphs = Shape(*font, characters, settings, size, styled);
  result.fontSize = size;
  result.characterCount = static_cast<int>(styled.size());

  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  const Lines lines = BreakLines(glyphs, wrap, settings.width, size);
  // The preferred width is that of the unwrapped text, so it does not depend on the box; the
  // preferred height does, through the wrapping.
  result.preferredWidth = wrap ? BreakLines(glyphs, false, 0, size).widest : lines.widest;
  result.preferredHeight = TotalHeight(*font, lines, settings.lineSpacing);

  // Lines that fit the height; with truncation a line that would cross the bottom is left out.
  std::size_t shown = lines.lines.size();
  float textHeight = result.preferredHeight;
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    textHeight = 0;
    shown = 0;
    for (const Line& line : lines.lines) {
      const float advance = LineAdvance(*font, line, settings.lineSpacing);
      // The small tolerance keeps rounding from dropping a line that fits exactly. textHeight ends
      // as the height of the shown lines, so alignment ignores the dropped ones.
      if (textHeight + advance > settings.height + 1e-3f) break;
      textHeight += advance;
      ++shown;
    }
    result.truncated = shown < lines.lines.size();
  }
  result.lineCount = static_cast<int>(shown);

  std::vector<GlyphKey> keys;
  for (std::size_t l = 0; l < shown; ++l) {
    for (std::size_t i = lines.lines[l].begin; i < lines.lines[l].end; ++i) {
      const PlacedGlyph& glyph = glyphs[i];
      if (glyph.face && !glyph.space && glyph.size > 0) keys.push_back({glyph.face, glyph.glyph, glyph.style});
    }
  }
  GlyphAtlas& atlas = font->Atlas();
  // One request covers the shown glyphs before the first Find: placing glyphs can move others, so
  // coordinates read in between could go stale. A key that was left out is noticed below, when
  // Find returns null.
  atlas.Request(keys);
  const float sampling = static_cast<float>(atlas.Settings().samplingSize);
  const auto& sprites = font->Sprites();

  bool warnedSprite = false, warnedLength = false;
  float lineTop = AlignTop(settings.alignment, settings.height, textHeight);
  for (std::size_t l = 0; l < shown; ++l) {
    const Line& line = lines.lines[l];
    const float baseline = lineTop - font->Ascender(line.size);
    float pen = AlignX(settings.alignment, settings.width, line.width);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const PlacedGlyph& glyph = glyphs[i];
      const float x = pen;
      // The pen moves before any skip, so spaces, missing sprites and unrendered glyphs keep their
      // room.
      pen += glyph.advance;
      const bool drawable = glyph.sprite >= 0 || (glyph.face && !glyph.space && glyph.size > 0);
      if (!drawable) continue;
      if (result.quads.size() >= kMaximumQuads) {
        if (!warnedLength) {
          Diagnostics::Warning("Text too long: only its first " + std::to_string(kMaximumQuads) + " glyphs are shown");
          warnedLength = true;
        }
        break;
      }
      TextQuad quad;
      quad.character = glyph.character;
      if (glyph.sprite >= 0) {
        if (static_cast<std::size_t>(glyph.sprite) >= sprites.sprites.size()) {
          if (!warnedSprite) {
            Diagnostics::Warning("Sprite " + std::to_string(glyph.sprite) + " is not in the sprite set of " +
                                 font->Name() + " (" + std::to_string(sprites.sprites.size()) +
                                 " sprites); it is not shown");
            warnedSprite = true;
          }
          continue;
        }
        const InlineSprite& sprite = sprites.sprites[glyph.sprite];
        quad.kind = TextQuad::Kind::Sprite;
        quad.sprite = glyph.sprite;
        const float bottom = baseline + font->Descender(glyph.size);
        SetCorners(quad, x, bottom, x + glyph.advance, bottom + font->LineHeight(glyph.size), glyph.color);
        if (sprites.textureWidth > 0 && sprites.textureHeight > 0) {
          const float u0 = sprite.x / sprites.textureWidth, u1 = (sprite.x + sprite.width) / sprites.textureWidth;
          const float v0 = sprite.y / sprites.textureHeight, v1 = (sprite.y + sprite.height) / sprites.textureHeight;
          quad.corners[0].u = u0, quad.corners[0].v = v1;
          quad.corners[1].u = u0, quad.corners[1].v = v0;
          quad.corners[2].u = u1, quad.corners[2].v = v0;
          quad.corners[3].u = u1, quad.corners[3].v = v1;
        }
        result.quads.push_back(quad);
        continue;
      }
      quad.glyph = {glyph.face, glyph.glyph, glyph.style};
      const AtlasGlyph* place = atlas.Find(quad.glyph);
      if (!place || place->width == 0) continue;
      // Bearings and bitmap are in sampling pixels: drawn at 48 from 32, the scale is 1.5 and a
      // left bearing of 2 becomes 3. The rectangle includes the spread around the outline.
      const float scale = glyph.size / sampling;
      const float left = x + glyph.xOffset + place->left * scale;
      const float top = baseline + glyph.yOffset + place->top * scale;
      SetCorners(quad, left, top - static_cast<float>(place->height) * scale,
                 left + static_cast<float>(place->width) * scale, top, glyph.color);
      SetGlyphCoordinates(quad, *place, atlas);
      result.quads.push_back(quad);
    }
    lineTop -= LineAdvance(*font, line, settings.lineSpacing);
  }
  result.atlasVersion = atlas.Version();
  return result;
}

// `font` must be the one the layout used, since the stored version is that of its atlas.
void TextLayout::RefreshTextureCoordinates(TextLayoutResult& result, FontAsset& font) {
  GlyphAtlas& atlas = font.Atlas();
  if (result.atlasVersion == atlas.Version()) return;
  std::vector<GlyphKey> keys;
  for (const TextQuad& quad : result.quads) {
    if (quad.kind == TextQuad::Kind::Glyph) keys.push_back(quad.glyph);
  }
  // Brings back evicted glyphs, which can itself raise the version, so the version is stored only
  // at the end.
  atlas.Request(keys);
  for (TextQuad& quad : result.quads) {
    if (quad.kind != TextQuad::Kind::Glyph) continue;
    if (const AtlasGlyph* place = atlas.Find(quad.glyph)) {
      SetGlyphCoordinates(quad, *place, atlas);
    } else {
      // Not in the atlas any more: drawn as nothing rather than from another glyph's place.
      for (auto& corner : quad.corners) corner = quad.corners[0];
    }
  }
  result.atlasVersion = atlas.Version();
}

}  // namespace Engine
