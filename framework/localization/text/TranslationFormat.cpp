/*
 * Fills a format with parameter values along one of two paths: a key is resolved and formatted by
 * the service, while a literal goes straight to CompositeFormat.
 */
#include "framework/localization/text/TranslationFormat.h"

#include <vector>

#include "framework/core/text/CompositeFormat.h"
#include "framework/localization/service/LocalizationService.h"

namespace Halvorn::Localization {

FormattedTranslation FormatTranslation(ILocalizationService* service, std::string_view keyOrText, bool isKey,
                                       std::span<const std::string> parameters) {
  FormattedTranslation result;
  // Services of another class return just a string from GetStringFormat, so result.error stays
  // empty for them and the caller has no format error to log.
  if (isKey) {
    // The form that hands the format error back, so that the caller logs it once.
    if (auto* ours = dynamic_cast<LocalizationService*>(service))
      ours->TryGetStringFormat(keyOrText, result.text, parameters, result.error);
    else
      result.text = service->GetStringFormat(keyOrText, parameters);
    return result;
  }
  std::vector<FormatArgument> arguments(parameters.begin(), parameters.end());
  FormatResult formatted = CompositeFormat::Format(keyOrText, arguments);
  result.text = std::move(formatted.text);
  result.error = std::move(formatted.error);
  return result;
}

}  // namespace Halvorn::Localization
