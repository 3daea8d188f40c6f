/*
 * Escapes query data byte by byte and cuts a file name out of an address, working on the raw text
 * without decoding %XX sequences already in it.
 */
#include "framework/core/web/UrlText.h"

namespace Halvorn::Web {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string EscapeUriData(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      // The two digits come from the high and low four bits: a space, 0x20, becomes %20. The
      // unsigned cast keeps bytes above 0x7F from giving a negative index.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> FileNameFromUrl(std::string_view url) {
  const size_t end = url.find_first_of("?#");
  std::string_view path = url.substr(0, end);
  // Skip "scheme://authority" so that an address without a path yields no name.
  if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    const size_t pathStart = path.find('/', scheme + 3);
    path = pathStart == std::string_view::npos ? std::string_view{} : path.substr(pathStart);
  }
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
  }
  return std::string(name);
}

}  // namespace Halvorn::Web
