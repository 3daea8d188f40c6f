/*
 * Turns the stored format into text, with argsCount choosing between the inline arguments and the
 * span.
 */
#include "framework/core/logging/MessageArgs.h"

namespace Halvorn::FilteredLogger {

FormatResult MessageArgs::TryGetMessage() const {
  switch (argsCount) {
    case 1:
    case 2:
    case 3: {
      const std::array<FormatArgument, 3> singles{arg1, arg2, arg3};
      // With argsCount 2 the span covers arg1 and arg2, so the default-constructed arg3 is not
      // offered to the format.
      return CompositeFormat::Format(format, std::span(singles).first(static_cast<std::size_t>(argsCount)));
    }
    case kArrayForm:
      return CompositeFormat::Format(format, parameters);
    default:
      return FormatResult{std::string(format), {}};
  }
}

std::string MessageArgs::GetMessage() const {
  FormatResult result = TryGetMessage();
  return result.Ok() ? std::move(result.text) : std::string(format);
}

}  // namespace Halvorn::FilteredLogger
