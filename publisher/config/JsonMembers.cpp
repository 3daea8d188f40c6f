/*
 * Reads JSON text into a property tree, checks that the root is an object and flattens its members
 * into text pairs. Failures come back as an empty result with a reason, and `error` is left
 * untouched on success.
 */
#include "publisher/config/JsonMembers.h"

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"

namespace Tarnwick::HyperCasual {

using Halvorn::Serialization::Json::Json;

// Plain values come first and nested ones after them, so the pairs need not follow the order of
// the text.
JsonMembers MembersOf(const Halvorn::PropertyTree& object) {
  JsonMembers members;
  for (const auto& entry : object.Properties()) members.emplace_back(entry.key, entry.value->Value());
  for (const auto& entry : object.PropertyTrees())
    members.emplace_back(entry.key, Json::GetJsonFromPropertyTree(*entry.value));
  return members;
}

Halvorn::PropertyTreePtr ReadJsonObject(std::string_view text, std::string& error) {
  Halvorn::PropertyTreePtr root;
  try {
    root = Json::GetPropertyTreeFromJson(text);
  } catch (const Halvorn::Serialization::Json::InvalidJsonFormatException& e) {
    error = std::string("malformed JSON: ") + e.what();
    return nullptr;
  }
  // The reader gives an empty tree for a blank text.
  if (!root || root->HasSequentialLayout() || text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = "the JSON text is no object";
    return nullptr;
  }
  return root;
}

std::optional<JsonMembers> ReadJsonObjectMembers(std::string_view text, JsonNesting nesting, std::string& error) {
  const Halvorn::PropertyTreePtr root = ReadJsonObject(text, error);
  if (!root) return std::nullopt;
  // For {"a":1,"b":{"c":2}} this refuses and names 'b'; with nesting allowed, 'b' is returned with
  // its object as JSON text.
  if (nesting == JsonNesting::Refused && !root->PropertyTrees().empty()) {
    error = "the member '" + root->PropertyTrees().begin()->key + "' is no plain value";
    return std::nullopt;
  }
  return MembersOf(*root);
}

}  // namespace Tarnwick::HyperCasual
