#pragma once
// A message still to be formatted: a composite format and its arguments, passed by reference so
// that the text is made only for an output that takes the message.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/text/CompositeFormat.h"

namespace Halvorn::FilteredLogger {

struct MessageArgs {
  static constexpr std::int16_t kArrayForm = 32767;

  explicit MessageArgs(std::string_view f) : format(f), argsCount(0) {}
  MessageArgs(std::string_view f, std::span<const FormatArgument> p)
      : format(f), argsCount(kArrayForm), parameters(p) {}
  MessageArgs(std::string_view f, FormatArgument a1) : format(f), arg1(a1), argsCount(1) {}
  MessageArgs(std::string_view f, FormatArgument a1, FormatArgument a2) : format(f), arg1(a1), arg2(a2), argsCount(2) {}
  MessageArgs(std::string_view f, FormatArgument a1, FormatArgument a2, FormatArgument a3)
      : format(f), arg1(a1), arg2(a2), arg3(a3), argsCount(3) {}

  // Formats on every call. With no arguments (or an unknown count) the format is returned as it
  // is. A malformed format gives the format text unchanged; `TryGetMessage` reports why.
  std::string GetMessage() const;
  FormatResult TryGetMessage() const;

  std::string_view format;
  FormatArgument arg1;
  FormatArgument arg2;
  FormatArgument arg3;
  std::int16_t argsCount;
  std::span<const FormatArgument> parameters;
};

}  // namespace Halvorn::FilteredLogger
