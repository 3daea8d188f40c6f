/*
 * Turns the platform's default locale into a culture and a region and holds both in one static
 * state. Initialize fills that state; the getters read it and supply fallbacks while it is empty.
 * Region codes are checked against ICU's country list, so text that is no known code never becomes
 * a region.
 */
#include "framework/privacy/locale/SystemLocaleProvider.h"

#include <unicode/uloc.h>

#include <optional>

#include "engine/core/AsciiCase.h"
#include "engine/native/NativeClasses.h"

namespace Halvorn::Privacy {
namespace {

struct LocaleState {
  std::optional<Utility::CultureInfo> culture;
  std::optional<RegionInfo> region;
};

LocaleState& State() {
  static LocaleState state;
  return state;
}

}  // namespace

std::optional<RegionInfo> RegionInfo::FromCode(std::string_view code) {
  if (code.size() != 2) return std::nullopt;
  const std::string upper = Engine::AsciiUpper(code);
  // ICU ends the list with a null pointer, which stops the loop.
  for (const char* const* country = uloc_getISOCountries(); *country; ++country)
    if (upper == *country) return RegionInfo(upper);
  return std::nullopt;
}

RegionInfo RegionInfo::CurrentRegion() {
  const std::string name = Utility::CultureInfo::CurrentCulture().Name();
  // The last part is tried as the territory: "zh-Hans-CN" gives "CN", while "zh-Hans" gives
  // "Hans", which FromCode refuses for its length, leaving an empty region.
  const auto separator = name.find_last_of("-_");
  if (separator == std::string::npos) return RegionInfo();
  return FromCode(std::string_view(name).substr(separator + 1)).value_or(RegionInfo());
}

void SystemLocaleProvider::Initialize() {
  LocaleState& state = State();
  const auto locale = Engine::NativeClasses::CallStatic(LocaleClassName, "getDefault").AsObject();
  if (!locale) {
    state.culture = Utility::CultureInfo::CurrentCulture();
    state.region = Privacy::RegionInfo::CurrentRegion();
    return;
  }
  const std::string country = locale->Call("getCountry").AsText();
  const std::string language = locale->Call("getLanguage").AsText();
  state.region = Privacy::RegionInfo::FromCode(country).value_or(Privacy::RegionInfo::CurrentRegion());
  std::optional<Utility::CultureInfo> culture;
  if (!language.empty() && !country.empty()) culture = Utility::CultureInfo::FromName(language + "-" + country);
  // Reached when the country is missing or the pair is no known culture, so the language is still
  // kept.
  if (!culture && !language.empty()) culture = Utility::CultureInfo::FromName(language);
  // A locale that names no known culture leaves the invariant one.
  state.culture = culture.value_or(Utility::CultureInfo::InvariantCulture());
}

const Utility::CultureInfo& SystemLocaleProvider::CultureInfo() {
  static const Utility::CultureInfo invariant = Utility::CultureInfo::InvariantCulture();
  const auto& culture = State().culture;
  return culture ? *culture : invariant;
}

const Privacy::RegionInfo& SystemLocaleProvider::RegionInfo() {
  LocaleState& state = State();
  // The fallback is stored at the first read; a later change of the current culture does not show
  // until Initialize or a reset replaces it.
  if (!state.region) state.region = Privacy::RegionInfo::CurrentRegion();
  return *state.region;
}

std::string SystemLocaleProvider::TwoLetterISOLanguageName() {
  const std::string& name = CultureInfo().Name();
  if (name.empty()) return "iv";
  // "pt-BR" gives "pt"; a name without a separator is taken whole.
  return Engine::AsciiLower(std::string_view(name).substr(0, name.find_first_of("-_")));
}

void SystemLocaleProvider::ResetForTests() { State() = LocaleState{}; }

}  // namespace Halvorn::Privacy
