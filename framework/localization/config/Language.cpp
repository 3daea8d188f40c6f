/*
 * Works out the culture of a language entry and holds the table that maps language identifiers to
 * culture names.
 */
#include "framework/localization/config/Language.h"

namespace Halvorn::Localization {

// Built on the first call and shared afterwards. Lookups are case-sensitive, so "german" does not
// find "German".
const std::map<std::string, std::string, std::less<>>& Language::CultureInfos() {
  static const std::map<std::string, std::string, std::less<>> cultures{
      {"English", "en-US"},
      {"Arabic", "ar-SA"},
      {"ChineseSimplified", "zh-CN"},
      {"ChineseTraditional", "zh-HK"},
      {"Danish", "da-DK"},
      {"Dutch", "nl-NL"},
      {"Finnish", "fi-FI"},
      {"French", "fr-FR"},
      {"German", "de-DE"},
      {"Hindi", "hi-IN"},
      {"Indonesian", "id-ID"},
      {"Italian", "it-IT"},
      {"Japanese", "ja-JP"},
      {"Korean", "ko-KR"},
      {"Malay", "ms-MY"},
      {"Norwegian", "nb-NO"},
      {"Polish", "pl-PL"},
      {"Portuguese", "pt-PT"},
      {"Russian", "ru-RU"},
      {"Spanish", "es-ES"},
      {"Swedish", "sv-SE"},
      {"Thai", "th-TH"},
      {"Turkish", "tr-TR"},
      {"Vietnamese", "vi-VN"},
  };
  return cultures;
}

// With an empty cultureInfoName, "German" resolves to "de-DE", while a name outside the table,
// such as "Czech", leaves cultureName empty and yields the invariant culture.
Utility::CultureInfo Language::CultureInfo() const {
  // Once resolved, later changes to name or cultureInfoName no longer affect the result.
  if (culture_) return *culture_;
  std::string cultureName = cultureInfoName;
  if (cultureName.empty()) {
    const auto& cultures = CultureInfos();
    if (auto it = cultures.find(name); it != cultures.end()) cultureName = it->second;
  }
  std::optional<Utility::CultureInfo> culture;
  // A cultureInfoName that is set but unknown does not fall back to the table.
  if (!cultureName.empty()) culture = Utility::CultureInfo::FromName(cultureName);
  culture_ = culture ? *culture : Utility::CultureInfo::InvariantCulture();
  return *culture_;
}

}  // namespace Halvorn::Localization
