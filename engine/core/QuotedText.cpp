/*
 * Escapes the input one byte at a time; the limit counts bytes before escaping, so the result can
 * be longer.
 */
#include "engine/core/QuotedText.h"

#include <cstdio>

namespace Engine {

std::string QuotedInput(std::string_view text, std::size_t limit) {
  std::string quoted = "'";
  const bool cut = text.size() > limit;
  for (const char c : text.substr(0, limit)) {
    // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  quoted += cut ? "'..." : "'";
  return quoted;
}

}  // namespace Engine
