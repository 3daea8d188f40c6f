#pragma once
// One entry of the configured language list. Its culture comes from cultureInfoName, or, when
// that is empty, from the identifier's entry in CultureInfos; an unknown name gives the
// invariant culture. Resolved once.

#include <map>
#include <optional>
#include <string>

#include "framework/core/services/ILocalizationService.h"

namespace Halvorn::Localization {

class Language : public ILanguage {
 public:
  std::string name;
  bool isSupported = true;
  std::string translatedName;
  bool rightToLeft = false;
  std::string cultureInfoName;

  const std::string& Name() const override { return name; }
  const std::string& TranslatedName() const override { return translatedName; }
  bool RightToLeft() const override { return rightToLeft; }
  Utility::CultureInfo CultureInfo() const override;
  const std::string& CultureInfoName() const { return cultureInfoName; }

  // Culture names of the identifiers that have one: "English" -> "en-US", ...
  static const std::map<std::string, std::string, std::less<>>& CultureInfos();

 private:
  mutable std::optional<Utility::CultureInfo> culture_;
};

}  // namespace Halvorn::Localization
