#pragma once
// The framework's face for JSON: text to tree and back, and registered objects to JSON and back
// (JsonSerializer, JsonDeserializer).

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "framework/core/json/JsonDeserializer.h"
#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Serialization::Json {

class Json {
 public:
  // Throws InvalidJsonFormatException for malformed text.
  static PropertyTreePtr GetPropertyTreeFromJson(std::string_view input);
  // Compact text, or tab-indented when asked.
  static std::string GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint = false);

  static std::string Enquote(std::string_view text);
  static std::string Escape(std::string_view text);

  // Compact JSON of `object` (of `type`), or tab-indented when asked.
  static std::string SerializeToString(const void* object, const Engine::TypeInfo& type, bool prettyPrint = false);
  template <class T>
  static std::string SerializeToString(const T& object, bool prettyPrint = false) {
    return SerializeToString(&object, Engine::Types::Of<T>(), prettyPrint);
  }
  // The compact JSON read back into a tree.
  static PropertyTreePtr SerializeToPropertyTree(const void* object, const Engine::TypeInfo& type);
  template <class T>
  static PropertyTreePtr SerializeToPropertyTree(const T& object) {
    return SerializeToPropertyTree(&object, Engine::Types::Of<T>());
  }

  // A new object of `type` read from JSON text; empty, with the error logged, when the text is
  // malformed or is no object or array.
  static DeserializedObject DeserializeFromString(const Engine::TypeInfo& type, std::string_view input);
  template <class T>
  static std::shared_ptr<T> DeserializeFromString(std::string_view input) {
    return DeserializeFromString(Engine::Types::Of<T>(), input).template As<T>();
  }
  static DeserializedObject DeserializeFromPropertyTree(const Engine::TypeInfo& type, const PropertyTreePtr& tree);
  template <class T>
  static std::shared_ptr<T> DeserializeFromPropertyTree(const PropertyTreePtr& tree) {
    return DeserializeFromPropertyTree(Engine::Types::Of<T>(), tree).template As<T>();
  }
};

}  // namespace Halvorn::Serialization::Json
