#pragma once
// The parts of an outside address the targets look at. Only absolute http and https addresses
// with a host and without spaces or control characters are accepted; anything else is never used.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::CrossPromo {

struct WebAddress {
  std::string scheme;  // "http" or "https"
  std::string origin;  // the scheme (lower case), "://" and the authority as written
  std::string host;    // lower case, without user information or port
  std::string query;   // with its leading '?', without the fragment; empty when there is none
};

std::optional<WebAddress> ParseWebAddress(std::string_view url);

// The host of the store's web pages, matched exactly or as a suffix after a '.'.
inline constexpr std::string_view kStoreWebHost = "play.google.com";
// The store's web page of an app; the app is named by the query that follows.
inline constexpr std::string_view kStoreWebDetailsPage = "https://play.google.com/store/apps/details";
// The store app's page of an app, named by the query that follows.
inline constexpr std::string_view kStoreAppDetailsPage = "market://details";

bool IsStoreWebHost(std::string_view host);

// "localhost", "::1" (with or without brackets) and every 127.x.x.x address: what goes there does
// not leave the machine.
bool IsLoopbackHost(std::string_view host);

}  // namespace Halvorn::CrossPromo
