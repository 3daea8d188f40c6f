// Text to scalar values, for the object mapping and the configuration patcher.

#include "engine/core/TypeText.h"
#include "framework/core/json/JsonDeserializer.h"
#include "framework/core/json/JsonSerializationTypes.h"
#include "framework/core/text/InvariantDateTime.h"

namespace Halvorn::Serialization::Json {

namespace {

// A char is written as its character code; a one-character text is taken as the character itself.
bool ParseChar(std::string_view text, char& value, JsonObjectType jsonType) {
  if (jsonType != JsonObjectType::Number && text.size() == 1) {
    value = text.front();
    return true;
  }
  unsigned int code = 0;
  if (!Engine::TypeText::Parse(text, code) || code > 0xFF) return false;
  value = static_cast<char>(static_cast<unsigned char>(code));
  return true;
}

}  // namespace

bool JsonDeserializer::TryParseValueType(const Engine::TypeInfo& type, std::string_view text, void* value,
                                         JsonObjectType jsonType) {
  if (detail::IsDateTime(type)) {
    const std::optional<Utility::InvariantDateTime> date = Utility::InvariantDateTime::Parse(text);
    if (!date) return false;
    auto& stored = *static_cast<Engine::DateTime*>(value);
    stored = date->ToStoredKind(stored.Kind());
    return true;
  }
  if (type.Kind() == Engine::TypeKind::Char) return ParseChar(text, *static_cast<char*>(value), jsonType);
  // Objects and containers have no text form: a plain value does not convert into them.
  return type.IsScalar() && type.HasTextForm() && type.FromText(value, text);
}

}  // namespace Halvorn::Serialization::Json
