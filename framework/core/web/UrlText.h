#pragma once
// Text helpers for addresses: escaping of query data and the file name an address ends in.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::Web {

// Every byte except the unreserved characters (letters, digits, '-', '.', '_', '~') as %XX.
std::string EscapeUriData(std::string_view text);

// The last segment of the address's path, without query or fragment, as a name that stays inside
// any folder it is joined to. Nothing when the segment is empty, "." or "..", or holds a
// separator or control character.
std::optional<std::string> FileNameFromUrl(std::string_view url);

}  // namespace Halvorn::Web
