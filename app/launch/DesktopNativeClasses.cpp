/*
 * Answers a request for the default locale from the process's environment. The registered class
 * reads the locale name anew at each getDefault call, splits it into language and country, and
 * wraps the two texts in a fresh object whose methods hand them back. A later change of the
 * environment therefore shows in the next object, not in one already given out.
 */
#include "app/launch/DesktopNativeClasses.h"

#include <memory>

#include "engine/core/AsciiCase.h"
#include "engine/device/DesktopDeviceFacts.h"
#include "engine/native/NativeClasses.h"

namespace App {
namespace {

bool IsLetters(std::string_view text) {
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return !text.empty();
}

std::shared_ptr<Engine::NativeObject> LocaleObject(const LocaleParts& parts) {
  auto locale = std::make_shared<Engine::NativeObject>("java.util.Locale");
  locale->SetMethod("getLanguage", [language = parts.language](const Engine::NativeArguments&) {
    return Engine::NativeResult(language);
  });
  locale->SetMethod("getCountry", [country = parts.country](const Engine::NativeArguments&) {
    return Engine::NativeResult(country);
  });
  return locale;
}

}  // namespace

LocaleParts SplitLocaleName(std::string_view locale) {
  // With neither "." nor "@" the search gives npos, and substr then keeps the whole name.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto separator = locale.find_first_of("_-");
  const std::string_view language = locale.substr(0, separator);
  const std::string_view country =
      separator == std::string_view::npos ? std::string_view{} : locale.substr(separator + 1);
  LocaleParts parts;
  // "C" is all letters and short enough to pass as a language, so it is named here. Leaving now
  // drops the country too: "C_US" gives two empty parts.
  if (language == "C" || language == "POSIX" || !IsLetters(language) || language.size() > 3) return parts;
  parts.language = Engine::AsciiLower(language);
  // "es_419" keeps "419" as its country, while "zh_Hans_CN" leaves "Hans_CN" after the first
  // separator, which fits neither form, so only the language is kept.
  const bool regionNumber = country.size() == 3 && country.find_first_not_of("0123456789") == std::string_view::npos;
  if ((IsLetters(country) && country.size() == 2) || regionNumber) parts.country = Engine::AsciiUpper(country);
  return parts;
}

void RegisterDesktopNativeClasses() {
  auto locale = std::make_shared<Engine::NativeClass>("java.util.Locale");
  locale->SetMethod("getDefault", [](const Engine::NativeArguments&) {
    return Engine::NativeResult(LocaleObject(SplitLocaleName(Engine::MessagesLocale(Engine::EnvironmentVariable))));
  });
  Engine::NativeClasses::Register(std::move(locale));
}

}  // namespace App
