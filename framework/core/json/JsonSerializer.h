#pragma once
// Writes a registered object straight to compact JSON by walking its mapped fields
// (JsonUtility::GetSerializableFields): text quoted and escaped, numbers in the framework's number
// form, enumerations as integers (or names in quotes where marked), dates in the sortable form,
// lists and arrays as JSON arrays, dictionaries as objects, property trees as their JSON, and
// "core_InstanceType" where the declared type does not tell the concrete one. Never throws for bad
// data: what cannot be written is logged and written as null. Stateless; any thread, as long as
// the objects are not changed meanwhile.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Serialization::Json {

struct JsonSerializationArgs {
  std::string builder;      // the text being written
  std::string currentPath;  // field names and element indices from the root, joined by "/"
  std::unordered_map<const Engine::TypeInfo*, std::vector<const Engine::FieldInfo*>> fieldCache;
};

class JsonSerializer {
 public:
  // `object` is an object of `type`.
  static std::string Serialize(const void* object, const Engine::TypeInfo& type);
  template <class T>
  static std::string Serialize(const T& object) {
    return Serialize(&object, Engine::Types::Of<T>());
  }

  // Appends `value` (of `type`) under `key` (none when empty); `field` is the field it came from.
  static void Serialize(const void* value, const Engine::TypeInfo& type, std::string_view key,
                        const Engine::FieldInfo* field, JsonSerializationArgs& args);

  // The plain text of a scalar: numbers in the invariant general form, "true"/"false", a char as
  // its character code, a date in the sortable form, an enumeration by name, text as it is.
  static std::string ObjectValueToString(const void* value, const Engine::TypeInfo& type);
};

}  // namespace Halvorn::Serialization::Json
