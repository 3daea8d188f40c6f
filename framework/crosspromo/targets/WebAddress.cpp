/*
 * Takes a web address apart and recognizes store and loopback hosts by name. ParseWebAddress works
 * on views into the caller's text and copies the parts at the end, so its result does not depend
 * on that text. The host checks do not fold case, so they expect the lower-case host it produces.
 */
#include "framework/crosspromo/targets/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Halvorn::CrossPromo {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The scheme's name and what follows "://".
std::optional<std::pair<std::string_view, std::string_view>> SplitScheme(std::string_view url) {
  for (const std::string_view scheme : {"http", "https"}) {
    const std::size_t prefix = scheme.size() + 3;
    if (url.size() > prefix && Lower(url.substr(0, prefix)) == std::string(scheme) + "://")
      return std::pair{scheme, url.substr(prefix)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<WebAddress> ParseWebAddress(std::string_view url) {
  // Without the cast, bytes above 0x7f would be negative where char is signed and would be refused
  // as control characters.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
  const auto split = SplitScheme(url);
  if (!split) return std::nullopt;
  const auto [scheme, rest] = *split;
  const std::string_view written = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view authority = written;
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // Cutting at the last colon would split "[::1]", so a bracketed authority is not cut.
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.find(']') == authority.npos)
    authority = authority.substr(0, colon);
  if (authority.empty()) return std::nullopt;

  WebAddress address{std::string(scheme), std::string(scheme) + "://" + std::string(written), Lower(authority), {}};
  // The min turns npos into the length; substr would throw on npos.
  std::string_view tail = rest.substr(std::min(rest.size(), rest.find_first_of("?#")));
  if (!tail.empty() && tail.front() == '?') address.query = std::string(tail.substr(0, tail.find('#')));
  return address;
}

bool IsStoreWebHost(std::string_view host) {
  if (host == kStoreWebHost) return true;
  // The '.' check refuses "notplay.google.com" but accepts "a.play.google.com".
  return host.size() > kStoreWebHost.size() && host.ends_with(kStoreWebHost) &&
         host[host.size() - kStoreWebHost.size() - 1] == '.';
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // Allowing just digits and dots keeps out names such as "127.example.com".
  return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace Halvorn::CrossPromo
