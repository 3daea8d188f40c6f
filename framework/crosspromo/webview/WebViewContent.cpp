/*
 * Writes and reads the one-key JSON object that carries a creative's local path, with
 * ContentPathOf as the reverse of ContentJson.
 */
#include "framework/crosspromo/webview/WebViewContent.h"

#include <exception>

#include "framework/core/json/Json.h"

namespace Halvorn::CrossPromo::WebView {

using Serialization::Json::Json;

std::string ContentJson(std::string_view localContentPath) {
  // The path is escaped before it is quoted, so a quote or backslash in it cannot break the JSON
  // string.
  return "{" + Json::Enquote(ContentPathKey) + ":" + Json::Enquote(Json::Escape(localContentPath)) + "}";
}

std::optional<std::string> ContentPathOf(std::string_view json, std::string& error) {
  try {
    const auto tree = Json::GetPropertyTreeFromJson(json);
    const auto property = tree ? tree->GetProperty(ContentPathKey) : nullptr;
    // A null tree and a missing key end here alike; text the parser throws on goes to the catch
    // below.
    if (!property) {
      error = std::string("the content description names no \"") + ContentPathKey + "\"";
      return std::nullopt;
    }
    return property->Value();
  } catch (const std::exception& e) {
    error = std::string("the content description is not JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace Halvorn::CrossPromo::WebView
