/*
 * Lower-cases and compares language identifiers char by char through one ASCII helper, so
 * identifiers that count as the same also give the same configuration name.
 */
#include "framework/localization/config/LanguageIdentifier.h"

#include <algorithm>

namespace Halvorn::Localization {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LanguageToConfigString(std::string_view language) {
  std::string lowered(language);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
  return lowered;
}

bool SameLanguageIdentifier(std::string_view a, std::string_view b) {
  // Passing both end iterators makes identifiers of different length unequal instead of reading
  // past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace Halvorn::Localization
