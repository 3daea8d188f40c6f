#pragma once
// The content description the web views get with a show: the JSON object
// {"$asset_path_0$": "<local path of the content creative>"}, the same key for every format; the
// host page places the content where it names that key.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::CrossPromo::WebView {

inline constexpr const char* ContentPathKey = "$asset_path_0$";

std::string ContentJson(std::string_view localContentPath);

// The content path a description names; nullopt, with `error` saying why, for text that is not
// a JSON object or has no text under the key.
std::optional<std::string> ContentPathOf(std::string_view json, std::string& error);

}  // namespace Halvorn::CrossPromo::WebView
