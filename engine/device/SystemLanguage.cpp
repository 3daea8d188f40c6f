/*
 * Turns a POSIX locale name into a language value, and a language value into its name. A locale
 * loses its codeset and modifier first, then its lowercased language part is looked up in a code
 * table. Chinese skips the table, as its variant depends on the parts that follow the language.
 * Names are found by using the enumeration's value as an index.
 */
#include "engine/device/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace Engine {
namespace {

using L = SystemLanguage;

// Must keep the order of the enumeration, with Unknown last, since its value sets the size. One
// name too few still compiles and leaves the last entry empty, so a new language needs its name at
// the same position here.
constexpr std::array<std::string_view, static_cast<std::size_t>(L::Unknown) + 1> kNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown",
};

// ISO 639 codes, with the older codes some systems still use (iw, in).
constexpr std::pair<std::string_view, L> kCodes[] = {
    {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
    {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},
    {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
    {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},        {"el", L::Greek},
    {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
    {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
    {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"no", L::Norwegian},
    {"nb", L::Norwegian},     {"nn", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},
    {"ro", L::Romanian},      {"ru", L::Russian},       {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
    {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},        {"sl", L::Slovenian},
    {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},
    {"uk", L::Ukrainian},     {"vi", L::Vietnamese},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Taken as unsigned char because std::tolower is undefined for the negative values a plain char
  // may hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// Chinese is told apart by script, else by region; with neither it stays plain Chinese.
L ChineseVariant(std::string_view qualifiers) {
  L variant = L::Chinese;
  std::size_t start = 0;
  // With <= an empty text, or one ending in a separator, yields one empty part; it matches nothing
  // and start then passes the end.
  while (start <= qualifiers.size()) {
    const auto end = std::min(qualifiers.find_first_of("_-", start), qualifiers.size());
    const std::string part = Lower(qualifiers.substr(start, end - start));
    // A script returns at once while a region is only noted, so the script wins in either order:
    // "Hans_HK" and "HK_Hans" both give ChineseSimplified.
    if (part == "hant") return L::ChineseTraditional;
    if (part == "hans") return L::ChineseSimplified;
    if (part == "tw" || part == "hk" || part == "mo") variant = L::ChineseTraditional;
    if (part == "cn" || part == "sg") variant = L::ChineseSimplified;
    start = end + 1;
  }
  return variant;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  // A negative value becomes a huge index in the cast, so this one test sends everything out of
  // range to "Unknown".
  return index < kNames.size() ? kNames[index] : kNames.back();
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));  // codeset and modifier say nothing here
  const auto end = std::min(locale.find_first_of("_-"), locale.size());
  const std::string code = Lower(locale.substr(0, end));
  // substr throws when it starts past the end, hence the min: a bare "zh" has end 2, so the start
  // is held at 2 and the empty rest gives plain Chinese. "zh_TW.UTF-8" passes on "TW".
  if (code == "zh") return ChineseVariant(locale.substr(std::min(end + 1, locale.size())));
  // Codes are compared whole, so "fil" does not match "fi" and falls through to Unknown, as does
  // "C" once lowered to "c".
  for (const auto& [known, language] : kCodes) {
    if (code == known) return language;
  }
  return L::Unknown;
}

}  // namespace Engine
