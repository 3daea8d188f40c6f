/*
 * Puts one set of calls in front of the parser, the formatter and the escaper; indenting is a
 * second pass over the compact text.
 */
#include "framework/core/json/Json.h"

#include "framework/core/json/JsonEscape.h"
#include "framework/core/json/JsonParser.h"
#include "framework/core/json/JsonUtility.h"

namespace Halvorn::Serialization::Json {

PropertyTreePtr Json::GetPropertyTreeFromJson(std::string_view input) {
  std::size_t end = 0;
  return JsonParser::ParseJsonToPropertyTree(input, 0, end);
}

std::string Json::GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint) {
  std::string json = JsonParser::GetJsonFromPropertyTree(tree);
  return prettyPrint ? JsonUtility::PrettyPrintJson(json) : json;
}

// Only adds the quotes: a text holding quotes or backslashes goes through Escape first.
std::string Json::Enquote(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Json::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  detail::AppendEscaped(out, text);
  return out;
}

}  // namespace Halvorn::Serialization::Json
