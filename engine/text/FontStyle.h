#pragma once
// The styles a face is drawn in. Faces ship in one weight and slant; bold and italic are
// synthesized (emboldened outlines, a sheared outline).

#include <cstdint>

namespace Engine {

enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline constexpr bool IsBold(FontStyle style) { return (static_cast<int>(style) & 1) != 0; }
inline constexpr bool IsItalic(FontStyle style) { return (static_cast<int>(style) & 2) != 0; }
inline constexpr FontStyle MakeFontStyle(bool bold, bool italic) {
  return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

// How much synthesized bold widens each glyph and its advance, as a fraction of the size.
inline constexpr float kBoldWidening = 1.0f / 24.0f;
// The horizontal shear of synthesized italic (about 12 degrees).
inline constexpr float kItalicShear = 0.2f;

}  // namespace Engine
