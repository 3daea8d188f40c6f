#include "framework/core/json/JsonEscape.h"

#include "engine/core/Utf8.h"

namespace Halvorn::Serialization::Json::detail {

namespace {

bool NeedsUnicodeEscape(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) ||
         c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

void AppendUnicodeEscape(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t plainStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      ++i;
      continue;
    }
    const Engine::Utf8Character character = Engine::DecodeUtf8At(text, i, Engine::Utf8Rule::PassThrough);
    // A stray byte passes through unchanged: writing each as U+FFFD would make two distinct keys one,
    // and the written text would no longer read back.
    if (!character.valid) {
      ++i;
      continue;
    }
    const char32_t c = character.codePoint;
    const std::size_t length = character.length;
    const char* named = c == '\b'   ? "\\b"
                        : c == '\t' ? "\\t"
                        : c == '\n' ? "\\n"
                        : c == '\f' ? "\\f"
                        : c == '\r' ? "\\r"
                        : c == '"'  ? "\\\""
                        : c == '\\' ? "\\\\"
                                    : nullptr;
    if (!named && !NeedsUnicodeEscape(c)) {
      i += length;
      continue;
    }
    // Flushes the unchanged bytes before this character; plainStart then moves behind it, so the
    // raw character itself is not copied.
    out.append(text, plainStart, i - plainStart);
    if (named) {
      out += named;
    } else {
      AppendUnicodeEscape(out, c);
    }
    i += length;
    plainStart = i;
  }
  out.append(text, plainStart, text.size() - plainStart);
}

}  // namespace Halvorn::Serialization::Json::detail
