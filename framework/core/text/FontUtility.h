#pragma once
// Whether a font can draw a text, with a fallback to the built-in font (DejaVu Sans, shipped in
// assets/fonts). Main thread only.

#include <memory>
#include <string_view>

#include "framework/core/text/Font.h"

namespace Halvorn::Utility {

class FontUtility {
 public:
  // The fallback font; the built-in font is loaded on first use when none is held. Setting null
  // makes the next read load the built-in font again.
  static std::shared_ptr<Font> DefaultFont();
  static void SetDefaultFont(std::shared_ptr<Font> font);

  // Control characters that are never drawn (tab, line feed, carriage return, delete, no-break
  // space, right single quotation mark) always pass; a null font has no other character.
  static bool FontHasCharacter(const std::shared_ptr<Font>& font, char32_t c);
  // sourceFont when it has every character of the text, else the default font, with a warning
  // naming the first missing character. Characters beyond the basic multilingual plane are not
  // checked.
  static std::shared_ptr<Font> ValidateText(const std::shared_ptr<Font>& sourceFont, std::string_view text);
};

}  // namespace Halvorn::Utility
