/*
 * Changes the letter case of UTF-8 text by the rules of a culture. The overloads that leave out
 * the culture or the delimiter fill in the current culture or "." and hand over to the fullest
 * overload, so each conversion is written once. ToCase picks the conversion by format; apart from
 * Raw, the text goes to an ICU string, is cased with the culture's locale and comes back as UTF-8.
 * Nothing is kept between calls here.
 */
#include "framework/core/text/TextUtility.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

// Casing runs on ICU strings (UTF-16 inside ICU); the UTF-8 text is converted at the boundary.

namespace Halvorn::Utility {

namespace {

// The invariant culture maps to ICU's root locale, and so does a name that ICU cannot read as a
// language tag. An odd culture name therefore gives language-neutral casing instead of an error.
icu::Locale LocaleOf(const CultureInfo& culture) {
  if (culture.IsInvariant()) return icu::Locale::getRoot();
  // ICU functions do nothing when handed a status that already holds a failure, so it has to start
  // as U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  const std::string& name = culture.Name();
  icu::Locale locale =
      icu::Locale::forLanguageTag(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
  return U_FAILURE(status) ? icu::Locale::getRoot() : locale;
}

// Ill-formed UTF-8 does not fail here: ICU puts U+FFFD in its place. The byte length has to fit in
// an int32_t.
icu::UnicodeString ToUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Index of the first code point at or after start that is not white space; end when none.
int32_t SkipWhiteSpace(const icu::UnicodeString& text, int32_t start, int32_t end) {
  int32_t i = start;
  while (i < end && u_isUWhiteSpace(text.char32At(i))) i = text.moveIndex32(i, 1);
  // A step over a surrogate pair can land past an end that lies inside the pair, so the result is
  // held to end.
  return i < end ? i : end;
}

// For "  ab " begin is 2 and end moves from 5 to 4, which leaves "ab". In a blank text begin
// already equals the length, so the loop does not run and the result is empty.
icu::UnicodeString Trim(const icu::UnicodeString& text) {
  int32_t begin = SkipWhiteSpace(text, 0, text.length());
  int32_t end = text.length();
  while (end > begin) {
    // Steps back by a whole code point, so that a surrogate pair is tested as one character and
    // never cut in half.
    int32_t previous = text.moveIndex32(end, -1);
    if (!u_isUWhiteSpace(text.char32At(previous))) break;
    end = previous;
  }
  return icu::UnicodeString(text, begin, end - begin);
}

// Blanks kept, first non-blank character upper-cased, the rest lower-cased; a blank part gives
// nothing.
void AppendSentence(const icu::UnicodeString& part, const icu::Locale& locale, icu::UnicodeString& out) {
  int32_t first = SkipWhiteSpace(part, 0, part.length());
  if (first == part.length()) return;
  int32_t afterFirst = part.moveIndex32(first, 1);
  out.append(part, 0, first);
  // The first character is cased as a string of its own because its upper case can be longer: "ß"
  // becomes "SS". It covers one or two UTF-16 units, hence afterFirst rather than first + 1.
  out.append(icu::UnicodeString(part, first, afterFirst - first).toUpper(locale));
  out.append(icu::UnicodeString(part, afterFirst).toLower(locale));
}

}  // namespace

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format) {
  return ToCase(item, format, CultureInfo::CurrentCulture());
}

// Raw hands the bytes back without a trip through ICU, so even ill-formed UTF-8 comes out
// unchanged; the other formats replace it.
std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format, const CultureInfo& culture) {
  switch (format) {
    case TextCaseFormat::Raw:
      return std::string(item);
    case TextCaseFormat::UpperCase:
      return ToUtf8(ToUnicode(item).toUpper(LocaleOf(culture)));
    case TextCaseFormat::LowerCase:
      return ToUtf8(ToUnicode(item).toLower(LocaleOf(culture)));
    case TextCaseFormat::SentenceCase:
      return ToSentenceCase(item, ".", culture);
    case TextCaseFormat::TitleCase:
      return ToTitleCase(item, culture);
  }
  // Reached only by a number cast to the enumeration that matches none of its names, such as 7.
  throw std::out_of_range("Unsupported TextCaseFormat");
}

std::string TextUtility::ToSentenceCase(std::string_view item) {
  return ToSentenceCase(item, ".", CultureInfo::CurrentCulture());
}

std::string TextUtility::ToSentenceCase(std::string_view item, const CultureInfo& culture) {
  return ToSentenceCase(item, ".", culture);
}

std::string TextUtility::ToSentenceCase(std::string_view item, std::string_view delimiter) {
  return ToSentenceCase(item, delimiter, CultureInfo::CurrentCulture());
}

// With the delimiter ".", " hello. WORLD. " is trimmed to "hello. WORLD." and cut at 5 and 12. The
// parts "hello" and " WORLD" become "Hello" and " World", each followed by its delimiter, giving
// "Hello. World.".
std::string TextUtility::ToSentenceCase(std::string_view item, std::string_view delimiter, const CultureInfo& culture) {
  if (item.empty()) return std::string();
  const icu::UnicodeString text = Trim(ToUnicode(item));
  if (text.isEmpty()) return std::string();
  const icu::Locale locale = LocaleOf(culture);
  // The delimiter is not trimmed, but the text is, so a delimiter that ends in a blank cannot
  // match at the very end of the text.
  const icu::UnicodeString separator = ToUnicode(delimiter);

  icu::UnicodeString out;
  if (separator.isEmpty()) {
    // Nothing to split at: the whole text is one sentence.
    AppendSentence(text, locale, out);
    return ToUtf8(out);
  }
  const bool endsWithDelimiter = text.endsWith(separator);
  int32_t start = 0;
  while (true) {
    int32_t found = text.indexOf(separator, start);
    int32_t end = found < 0 ? text.length() : found;
    AppendSentence(icu::UnicodeString(text, start, end - start), locale, out);
    if (found < 0) break;
    // The delimiter is written even when the part before it was blank and gave nothing: "a. .b"
    // becomes "A..B". It keeps its own letter case, as only the parts are cased.
    out.append(separator);
    // The separator is not empty here, so start grows on each round and the loop comes to an end.
    start = found + separator.length();
    // A text ending with the delimiter leaves an empty last part, which is not processed.
    if (endsWithDelimiter && start == text.length()) break;
  }
  return ToUtf8(out);
}

std::string TextUtility::ToTitleCase(std::string_view item) { return ToTitleCase(item, CultureInfo::CurrentCulture()); }

// Unlike sentence case, this does not trim the text.
std::string TextUtility::ToTitleCase(std::string_view item, const CultureInfo& culture) {
  const icu::Locale locale = LocaleOf(culture);
  icu::UnicodeString text = ToUnicode(item);
  // Both calls change the text in place, and their order matters: lowering afterwards would wipe
  // out the capitals. "hELLO wORLD" ends as "Hello World".
  text.toLower(locale);
  // Given no break iterator, ICU opens one for the locale to find where words begin.
  text.toTitle(nullptr, locale);
  return ToUtf8(text);
}

// Only the letter case changes; the characters stay in their stored order for either value of the
// flag.
std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool /*rightToLeft*/,
                                                                TextCaseFormat caseFormat) {
  return ToCase(text, caseFormat);
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool /*rightToLeft*/,
                                                                TextCaseFormat caseFormat,
                                                                const CultureInfo& cultureInfo) {
  return ToCase(text, caseFormat, cultureInfo);
}

}  // namespace Halvorn::Utility
