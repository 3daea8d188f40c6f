#pragma once
// Language identifiers compare without regard to case, and name their translation trees in lower
// case. Both use ASCII rules whatever the current culture, so that a Turkish culture still finds
// "italian" under "Italian".

#include <string>
#include <string_view>

namespace Halvorn::Localization {

std::string LanguageToConfigString(std::string_view language);
bool SameLanguageIdentifier(std::string_view a, std::string_view b);

}  // namespace Halvorn::Localization
