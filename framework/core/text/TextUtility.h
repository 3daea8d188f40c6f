#pragma once
// Letter-case conversion and right-to-left detection for UTF-8 text. Omitting the culture means
// the current culture.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/text/CultureInfo.h"

namespace Halvorn::Utility {

enum class TextCaseFormat : std::int32_t { Raw = 0, UpperCase = 1, LowerCase = 2, SentenceCase = 3, TitleCase = 4 };

class TextUtility {
 public:
  // Throws std::out_of_range ("Unsupported TextCaseFormat") for a value outside the enumeration.
  static std::string ToCase(std::string_view item, TextCaseFormat format);
  static std::string ToCase(std::string_view item, TextCaseFormat format, const CultureInfo& culture);

  // Trims the text, then upper-cases the first non-blank character of every part between
  // delimiters (default ".") and lower-cases the rest; blank parts disappear.
  static std::string ToSentenceCase(std::string_view item);
  static std::string ToSentenceCase(std::string_view item, const CultureInfo& culture);
  static std::string ToSentenceCase(std::string_view item, std::string_view delimiter);
  static std::string ToSentenceCase(std::string_view item, std::string_view delimiter, const CultureInfo& culture);

  // Lowers the text, then upper-cases the first letter of every word, both by the culture's rules.
  static std::string ToTitleCase(std::string_view item);
  static std::string ToTitleCase(std::string_view item, const CultureInfo& culture);

  // The text in the given case; the direction flag is accepted for callers' convenience only.
  static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                            TextCaseFormat caseFormat);
  static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                            TextCaseFormat caseFormat, const CultureInfo& cultureInfo);

  // Whether any code point has the bidirectional class R or AL (by a fixed range table). Invalid
  // UTF-8 sequences are skipped with one warning per text.
  static bool IsAnyCharacterRightToLeft(std::string_view text);
  // Whether the code point starting at byte offset positionInText is right-to-left; false for an
  // empty text, an offset past the end or an invalid sequence.
  static bool IsCharacterRAndAlCat(std::string_view text, std::size_t positionInText);
};

}  // namespace Halvorn::Utility
