#include "framework/core/web/WebRequestPayload.h"

#include "framework/core/web/UrlText.h"

namespace Halvorn::Web {

UrlEncodedPayload UrlEncodedPayload::CreateFromDictionary(const Parameters& parameters) {
  UrlEncodedPayload result;
  for (const auto& [name, value] : parameters) {
    result.payload_ += result.payload_.empty() ? '?' : '&';
    // Names are escaped like values so that a name cannot inject further parameters.
    result.payload_ += EscapeUriData(name);
    result.payload_ += '=';
    result.payload_ += EscapeUriData(value);
  }
  return result;
}

}  // namespace Halvorn::Web
