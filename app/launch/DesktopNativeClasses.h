#pragma once
// Desktop forms of the platform's native classes that the game reaches through the native bridge,
// registered once at start.
//
// "java.util.Locale": static "getDefault" gives the process's locale (LC_ALL, LC_MESSAGES, LANG),
// whose "getLanguage" is the lower-case language code and "getCountry" the upper-case country
// code (or three-digit region number), each empty when the locale names none.

#include <string>
#include <string_view>

namespace App {

void RegisterDesktopNativeClasses();

struct LocaleParts {
  std::string language;
  std::string country;
};

// "de_AT.UTF-8@euro" gives {"de", "AT"}; "C", "POSIX" and "" give empty parts.
LocaleParts SplitLocaleName(std::string_view locale);

}  // namespace App
