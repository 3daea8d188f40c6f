#pragma once
// A translation (or a literal text) used as a composite format filled with parameter values. A
// malformed format comes back as an error for the caller to report in its own words, with the
// text formatted so far.

#include <span>
#include <string>
#include <string_view>

#include "framework/core/services/ILocalizationService.h"

namespace Halvorn::Localization {

struct FormattedTranslation {
  std::string text;
  std::string error;  // empty on success
};

// With isKey, `keyOrText` is looked up in `service` (not null); otherwise it is the format itself.
FormattedTranslation FormatTranslation(ILocalizationService* service, std::string_view keyOrText, bool isKey,
                                       std::span<const std::string> parameters);

}  // namespace Halvorn::Localization
