/*
 * Copies stored text or appends the value's text form; error text is dropped and whatever was
 * appended is returned.
 */
#include "framework/core/logging/LogMessage.h"

namespace Halvorn::FilteredLogger {

std::string LogMessage::ToText() const {
  if (isText_) return std::string(text_);
  std::string text;
  std::string error;
  value_.AppendTo(text, {}, error);
  return text;
}

}  // namespace Halvorn::FilteredLogger
