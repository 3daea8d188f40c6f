// The object-mapping operations of the Json facade.

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"
#include "framework/core/json/JsonSerializer.h"
#include "framework/core/json/JsonUtility.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Serialization::Json {

std::string Json::SerializeToString(const void* object, const Engine::TypeInfo& type, bool prettyPrint) {
  std::string json = JsonSerializer::Serialize(object, type);
  // The printer works on the finished compact text, so both forms hold the same values.
  return prettyPrint ? JsonUtility::PrettyPrintJson(json) : json;
}

PropertyTreePtr Json::SerializeToPropertyTree(const void* object, const Engine::TypeInfo& type) {
  // Goes through JSON text and parses it again, so the tree has the shape a parsed document would
  // have.
  return GetPropertyTreeFromJson(JsonSerializer::Serialize(object, type));
}

DeserializedObject Json::DeserializeFromString(const Engine::TypeInfo& type, std::string_view input) {
  PropertyTreePtr tree;
  try {
    tree = GetPropertyTreeFromJson(input);
  } catch (const InvalidJsonFormatException& error) {
    // Outside text must not take the caller down: say why and give nothing.
    Log::Error(error.what());
  }
  // Reached with a null tree both after a caught format error and when the parser itself returns
  // none; the caller gets an empty result either way. After a format error two messages are
  // logged, the reason first.
  if (!tree) {
    Log::Error("Can't deserialize as object");
    return {};
  }
  return DeserializeFromPropertyTree(type, tree);
}

DeserializedObject Json::DeserializeFromPropertyTree(const Engine::TypeInfo& type, const PropertyTreePtr& tree) {
  // Fresh arguments for each call, so nothing carries over between two deserializations.
  DeserializationArgs args;
  return JsonDeserializer::DeserializeFromPropertyTree(&type, tree, args);
}

}  // namespace Halvorn::Serialization::Json
