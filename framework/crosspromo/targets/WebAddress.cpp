#include "framework/crosspromo/targets/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace Halvorn::CrossPromo {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<std::string_view> AfterScheme(std::string_view url) {
  for (const std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && Lower(url.substr(0, scheme.size())) == scheme) return url.substr(scheme.size());
  return std::nullopt;
}

}  // namespace

std::optional<WebAddress> ParseWebAddress(std::string_view url) {
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
  const auto rest = AfterScheme(url);
  if (!rest) return std::nullopt;
  std::string_view authority = rest->substr(0, rest->find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.find(']') == authority.npos)
    authority = authority.substr(0, colon);
  if (authority.empty()) return std::nullopt;

  WebAddress address{Lower(authority), {}};
  std::string_view tail = rest->substr(std::min(rest->size(), rest->find_first_of("?#")));
  if (!tail.empty() && tail.front() == '?') address.query = std::string(tail.substr(0, tail.find('#')));
  return address;
}

bool IsStoreWebHost(std::string_view host) {
  if (host == kStoreWebHost) return true;
  return host.size() > kStoreWebHost.size() && host.ends_with(kStoreWebHost) &&
         host[host.size() - kStoreWebHost.size() - 1] == '.';
}

}  // namespace Halvorn::CrossPromo
