#pragma once
// Helpers around JSON text: the tab-indented pretty-printer of compact text and the JSON number
// grammar; and which registered fields the object mapping reads and writes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace Halvorn::Serialization::Json {

class JsonUtility {
 public:
  // Re-indents compact JSON: one tab per level, a line per member, a blank after each colon.
  static std::string PrettyPrintJson(std::string_view json);
  // True for exactly the JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  static bool IsValidJsonNumber(std::string_view text);

  // The registered fields of `type` that the object mapping reads and writes, the type's own in
  // declaration order first, then each base's: all but those marked DontSerialize, and NonPublic
  // or NotSerialized ones only when also marked Serialize.
  static std::vector<const Engine::FieldInfo*> GetSerializableFields(const Engine::TypeInfo& type);
};

}  // namespace Halvorn::Serialization::Json
