#pragma once
// The device's language as the platform names it. Language identifiers in configuration are the
// value names of this enumeration ("English", "ChineseSimplified"), so the names are fixed.

#include <string_view>

namespace Engine {

enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

std::string_view SystemLanguageName(SystemLanguage language);

// The language of a POSIX locale name ("de_DE.UTF-8", "zh_TW", "sr@latin"); "C", "POSIX", an
// empty name and languages without a value give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace Engine
