#pragma once
// A property-tree value read from JSON text: the value's text together with the kind of JSON value
// it came from, so that the writer quotes strings and leaves numbers, booleans and null bare.

#include <string>

#include "framework/core/SmartProperty.h"

namespace Halvorn::Serialization::Json {

enum class JsonObjectType { String = 0, Object = 1, Number = 2, Boolean = 3, Array = 4, Null = 5 };

class JsonProperty : public SmartProperty<std::string> {
 public:
  explicit JsonProperty(std::string value, JsonObjectType objectType = JsonObjectType::String)
      : SmartProperty<std::string>(std::move(value)),
        objectType_(objectType),
        enquoteValue_(objectType == JsonObjectType::String) {}

  JsonObjectType ObjectType() const { return objectType_; }
  bool EnquoteValue() const { return enquoteValue_; }

  // A bare JSON null, as opposed to the quoted text "null".
  bool IsJsonNull() const { return objectType_ == JsonObjectType::Null && Value() == "null"; }

 private:
  JsonObjectType objectType_;
  bool enquoteValue_;
};

}  // namespace Halvorn::Serialization::Json
