#pragma once
// Lays out a text in a rectangle: rich text, fallback faces, shaping, word wrap, the nine
// alignments, line spacing, truncation or overflow, best fit between two sizes, preferred sizes.
// The result is one quad per drawn glyph or sprite, with per-corner positions, texture coordinates
// and colours that a caller may move or recolour and draw again without laying out again.
// Positions are pixels from the rectangle's lower-left corner, y up.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/text/FontAsset.h"

namespace Engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  std::shared_ptr<FontAsset> font;
  float fontSize = 14;  // pixels per em
  FontStyle style = FontStyle::Normal;
  Color color{1, 1, 1, 1};
  bool richText = true;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  float width = 0;
  float height = 0;
};

struct TextVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;  // texture coordinates from the top-left corner of the atlas or sprite texture
  Color color;
};

// Corners in the order lower-left, upper-left, upper-right, lower-right.
struct TextQuad {
  enum class Kind { Glyph, Sprite };
  Kind kind = Kind::Glyph;
  int character = 0;  // index of the character among the text's characters, markup left out
  GlyphKey glyph{nullptr, 0, FontStyle::Normal};
  int sprite = -1;
  std::array<TextVertex, 4> corners;
};

struct TextLayoutResult {
  std::vector<TextQuad> quads;
  float fontSize = 0;  // the size laid out at (the best fit when that is on)
  int characterCount = 0;
  int lineCount = 0;
  // Width of the text on unbroken lines, and height of the lines wrapped at the rectangle's width
  // (neither truncated).
  float preferredWidth = 0;
  float preferredHeight = 0;
  bool truncated = false;
  std::uint64_t atlasVersion = 0;  // of the font's atlas when the coordinates were taken
};

class TextLayout {
 public:
  // At most this many quads are made for one text; past it the rest is left out with a warning.
  static constexpr std::size_t kMaximumQuads = 16384;

  // An empty result for a size of zero or less; a size that is not a number is refused with an
  // error. Without a font the default font serves.
  static TextLayoutResult Layout(std::string_view text, const TextSettings& settings);

  // Takes the glyphs' texture coordinates again when the atlas changed since the result was made
  // (growing, repacking or evicting moves glyphs); positions and colours stay as the caller set them.
  static void RefreshTextureCoordinates(TextLayoutResult& result, FontAsset& font);
};

}  // namespace Engine
