#pragma once
// The device's culture and region, read once before the first scene from the platform's default
// locale ("java.util.Locale" through the native bridge): the culture of language-territory
// ("fr-FR"), else of the language alone, else the current culture when there is no locale; the
// region of the territory, else the current region. Until then the invariant culture and the
// current region. Main thread.

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/text/CultureInfo.h"

namespace Halvorn::Privacy {

// A region by its two-letter code ("FR"); empty for none.
class RegionInfo {
 public:
  RegionInfo() = default;
  // The region of an ISO 3166 two-letter code in any case; none for another text.
  static std::optional<RegionInfo> FromCode(std::string_view code);
  // The region of the current culture's territory; empty when it names none.
  static RegionInfo CurrentRegion();
  const std::string& TwoLetterISORegionName() const { return name_; }
  friend bool operator==(const RegionInfo&, const RegionInfo&) = default;

 private:
  explicit RegionInfo(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

class SystemLocaleProvider {
 public:
  static constexpr const char* LocaleClassName = "java.util.Locale";

  static void Initialize();
  static const Utility::CultureInfo& CultureInfo();
  static const Privacy::RegionInfo& RegionInfo();
  // The culture's two-letter language code in lower case; "iv" for the invariant culture.
  static std::string TwoLetterISOLanguageName();
  // Back to the state before Initialize (tests).
  static void ResetForTests();
};

}  // namespace Halvorn::Privacy
