#include "framework/core/text/FontUtility.h"

#include <string>

#include "engine/core/Utf8.h"
#include "engine/text/DefaultFont.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Utility {

namespace {

std::shared_ptr<Font>& HeldFont() {
  static std::shared_ptr<Font> font;
  return font;
}

// The engine's built-in font face, so text drawn with the default font and text checked against
// it agree.
std::shared_ptr<Font> LoadBuiltInFont() {
  const auto font = Engine::DefaultFontAsset();
  return font ? Font::FromFace(font->Face()) : nullptr;
}

}  // namespace

std::shared_ptr<Font> FontUtility::DefaultFont() {
  auto& held = HeldFont();
  if (!held) held = LoadBuiltInFont();
  return held;
}

void FontUtility::SetDefaultFont(std::shared_ptr<Font> font) { HeldFont() = std::move(font); }

bool FontUtility::FontHasCharacter(const std::shared_ptr<Font>& font, char32_t c) {
  switch (c) {
    case 9:
    case 10:
    case 13:
    case 127:
    case 160:
    case 8217:
      return true;
    default:
      return font && font->HasGlyph(c);
  }
}

std::shared_ptr<Font> FontUtility::ValidateText(const std::shared_ptr<Font>& sourceFont, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const Engine::Utf8Character c = Engine::DecodeUtf8At(text, i);
    i += c.length;
    // Only characters of the basic multilingual plane are checked, as fonts are asked per 16-bit
    // unit; an invalid sequence has nothing to check.
    if (!c.valid || c.codePoint > 0xFFFF) continue;
    if (!FontHasCharacter(sourceFont, c.codePoint)) {
      Log::WarningFormat("Unsupported character {0} ({1}) in text \"{2}\"", text.substr(start, c.length),
                         static_cast<std::int32_t>(c.codePoint), text);
      return DefaultFont();
    }
  }
  return sourceFont;
}

}  // namespace Halvorn::Utility
