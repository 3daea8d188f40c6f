// The font check: whether a font draws every translated string of a language, once per font and
// language.

#include <algorithm>
#include <stdexcept>

#include "engine/core/Utf8.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/text/FontUtility.h"
#include "framework/localization/config/LanguageIdentifier.h"
#include "framework/localization/service/LocalizationService.h"

namespace Halvorn::Localization {
namespace {

bool Contains(const std::vector<std::string>& identifiers, std::string_view identifier) {
  return std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end();
}

// Whether the font draws every character of the text outside placeholders ("{0}"); escaped
// braces ("{{", "}}") are characters to draw. Malformed brace sequences are reported and the
// scan goes on.
bool FontDrawsText(const FontPtr& font, const std::string& text) {
  // Decoded to whole code points, since the font is asked about characters and not bytes.
  const std::u32string characters = Engine::DecodeUtf8(text);
  bool inside = false;
  // The first character the font lacks is logged and ends the scan, so a text yields at most one
  // such warning.
  const auto check = [&](char32_t c) {
    if (Utility::FontUtility::FontHasCharacter(font, c)) return true;
    std::string character;
    Engine::AppendUtf8(character, c);
    Log::WarningFormat("Unsupported character '{0}' ({1}) in text \"{2}\"", character, static_cast<std::uint32_t>(c),
                       text);
    return false;
  };
  const auto warnBraces = [&] { Log::WarningFormat("Incorrect curly brackets sequence in phrase '{0}'", text); };
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    // A doubled brace is consumed as a pair and checked once. In "{{0}}" the characters "{", "0"
    // and "}" are checked; in "{0} km" the 0 is skipped and only " km" is checked.
    const bool nextSame = i + 1 < characters.size() && characters[i + 1] == c;
    if (c == U'{') {
      if (inside) {
        warnBraces();
      } else if (nextSame) {
        ++i;
        if (!check(c)) return false;
      } else {
        inside = true;
      }
    } else if (c == U'}') {
      if (nextSame && !inside) {
        ++i;
        if (!check(c)) return false;
      } else if (nextSame) {
        warnBraces();
        ++i;
      } else {
        // A lone closing brace outside a placeholder is reported but not looked up in the font.
        if (!inside) warnBraces();
        inside = false;
      }
    } else if (!inside && !check(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool LocalizationService::ValidateFont(const FontPtr& font, std::string_view language) {
  return FontSupportsLanguage(font, GetLanguage(language));
}

// The configuration is asked first: a language listed there as unsupported is refused without
// scanning or caching. Otherwise the first call for a font and language scans the language's
// strings, and later calls reuse that answer even if the strings have changed since.
bool LocalizationService::FontSupportsLanguage(const FontPtr& font, const LanguagePtr& language) {
  if (!language) {
    Exceptions::Throw(std::invalid_argument("Language cannot be null (Parameter 'language')"));
    return false;
  }
  if (!font) {
    Exceptions::Throw(std::invalid_argument("Font to validate cannot be null (Parameter 'font')"));
    return false;
  }
  if (configNode_) {
    for (const auto& entry : configNode_->fontsConfiguration) {
      if (entry.fontName != font->Name()) continue;
      if (std::any_of(
              entry.unsupportedLanguages.begin(), entry.unsupportedLanguages.end(),
              [&](const std::string& identifier) { return SameLanguageIdentifier(identifier, language->Name()); }))
        return false;
      // Only the first entry with the font's name counts.
      break;
    }
  }
  // A font seen for the first time gets an empty record here.
  FontValidationData& data = fontSupport_[font];
  const std::string& identifier = language->Name();
  if (!Contains(data.checkedLanguages, identifier)) {
    // Noted as checked whatever the outcome: an identifier in this list but missing from
    // supportedLanguage is a remembered "no".
    data.checkedLanguages.push_back(identifier);
    const std::vector<std::string> strings = GetAllStrings(language);
    // Stops at the first string that fails. A language without strings passes, since there is
    // nothing the font could lack.
    if (std::all_of(strings.begin(), strings.end(), [&](const std::string& text) { return FontDrawsText(font, text); }))
      data.supportedLanguage.push_back(identifier);
  }
  return Contains(data.supportedLanguage, identifier);
}

FontPtr LocalizationService::ValidateFontForCurrentLanguage(const FontPtr& sourceFont) {
  // Both null checks come first because FontSupportsLanguage treats null as an error. The default
  // font returned otherwise is not itself checked against the language.
  if (activeLanguage_ && sourceFont && FontSupportsLanguage(sourceFont, activeLanguage_)) return sourceFont;
  return Utility::FontUtility::DefaultFont();
}

}  // namespace Halvorn::Localization
