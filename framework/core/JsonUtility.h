#pragma once
// Helpers around JSON text: the tab-indented pretty-printer of compact text and the JSON number
// grammar.

#include <string>
#include <string_view>

namespace Halvorn::Serialization::Json {

class JsonUtility {
 public:
  // Re-indents compact JSON: one tab per level, a line per member, a blank after each colon.
  static std::string PrettyPrintJson(std::string_view json);
  // True for exactly the JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  static bool IsValidJsonNumber(std::string_view text);
};

}  // namespace Halvorn::Serialization::Json
