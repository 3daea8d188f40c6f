/*
 * Classifies a bare text by exact, case-sensitive comparison, so True is not a Boolean; other
 * texts are left to the number check.
 */
#include "framework/core/json/JsonProperty.h"

#include "framework/core/json/JsonUtility.h"

namespace Halvorn::Serialization::Json {

std::optional<JsonObjectType> BareLiteralType(std::string_view text) {
  if (text == "true" || text == "false") return JsonObjectType::Boolean;
  if (text == "null") return JsonObjectType::Null;
  if (JsonUtility::IsValidJsonNumber(text)) return JsonObjectType::Number;
  return std::nullopt;
}

}  // namespace Halvorn::Serialization::Json
