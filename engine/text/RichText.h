#pragma once
// Markup of text labels: <b>, <i>, <color=#RRGGBB> or <color=#RRGGBBAA>, <size=N> (each closed by
// its </...>) and <sprite=N>. Text may come from downloaded content, so a tag that is unknown,
// malformed or never closed is shown as written, and nothing in the markup can fail.

#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/text/FontStyle.h"

namespace Engine {

struct StyledCharacter {
  char32_t character = 0;  // unused for a sprite
  FontStyle style = FontStyle::Normal;
  float size = 0;
  Color color;
  int sprite = -1;  // a sprite of the font's set, in place of a character
};

struct TextStyle {
  FontStyle style = FontStyle::Normal;
  float size = 0;
  Color color{1, 1, 1, 1};
};

// The characters of `text` with the style each is drawn in; with `richText` off every character
// shows as written.
std::vector<StyledCharacter> ParseRichText(std::u32string_view text, const TextStyle& base, bool richText);

}  // namespace Engine
