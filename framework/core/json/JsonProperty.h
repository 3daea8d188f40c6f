#pragma once
// A property-tree value read from JSON text: the value's text together with the kind of JSON value
// it came from, so that the writer quotes strings and leaves numbers, booleans and null bare. A
// value read bare stays bare only while its text is a JSON literal: changed to other text it is
// a string, so the writer never writes invalid JSON.

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/SmartProperty.h"

namespace Halvorn::Serialization::Json {

enum class JsonObjectType { String = 0, Object = 1, Number = 2, Boolean = 3, Array = 4, Null = 5 };

// The kind of a text written bare: Boolean for exactly "true" or "false", Null for "null",
// Number for the JSON number grammar; none for any other text.
std::optional<JsonObjectType> BareLiteralType(std::string_view text);

class JsonProperty : public SmartProperty<std::string> {
 public:
  explicit JsonProperty(std::string value, JsonObjectType objectType = JsonObjectType::String)
      : SmartProperty<std::string>(std::move(value)), readType_(objectType) {}

  // The kind of JSON value the text is now: a string stays one; any other kind follows the text.
  JsonObjectType ObjectType() const {
    if (readType_ == JsonObjectType::String) return readType_;
    return BareLiteralType(Value()).value_or(JsonObjectType::String);
  }
  // Whether the writer quotes the value.
  bool EnquoteValue() const { return ObjectType() == JsonObjectType::String; }

  // A bare JSON null, as opposed to the quoted text "null".
  bool IsJsonNull() const { return ObjectType() == JsonObjectType::Null; }

 private:
  JsonObjectType readType_;
};

}  // namespace Halvorn::Serialization::Json
