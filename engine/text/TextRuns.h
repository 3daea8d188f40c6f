#pragma once
// Styled characters turned into positioned glyphs: each stretch of one face, style and size up to
// the next break opportunity is shaped as one run. The layout and the atlas requests share this,
// so both see the same glyphs.

#include <cstdint>
#include <vector>

#include "engine/text/FontAsset.h"
#include "engine/text/RichText.h"

namespace Engine {

struct PlacedGlyph {
  const FontFace* face = nullptr;  // null for a sprite, a line break or a zero-size character
  std::uint32_t glyph = 0;
  int sprite = -1;
  int character = 0;  // index into the styled characters
  FontStyle style = FontStyle::Normal;
  float size = 0;
  float advance = 0;  // pixels
  float xOffset = 0, yOffset = 0;
  Color color;
  bool space = false;  // a space: may hang past a line's end
  bool lineBreak = false;
  bool breakAfter = false;  // a line may end after this glyph
};

std::vector<PlacedGlyph> ShapeStyledText(FontAsset& font, const std::vector<StyledCharacter>& characters);

}  // namespace Engine
