#pragma once
// Text operations on stored type names: "Full.Name, Module" with optional version, culture and
// key-token parts, generic names "Name`2[[Arg, Module],[Arg, Module]]" and array names "Name[]".

#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::Utility::TypeNameText {

// Removes every ", Version=a.b.c.d" and every ", Culture=word" / ", PublicKeyToken=word" part.
std::string StripAssemblyDetails(std::string_view typeName);

struct QualifiedName {
  std::string_view typeName;
  std::string_view module;  // empty when none is given
};
// Splits at the last comma outside brackets; both parts trimmed.
QualifiedName Split(std::string_view name);

// The arguments of a generic part such as "`2[[A, M],[B, M]]"; empty (with the error logged) when
// the text is not such a list.
std::vector<std::string> ParseGenericArguments(std::string_view genericPart);

// `text` with "[]" inserted before its module part (or appended when there is none).
std::string InsertArrayMark(std::string_view text);

}  // namespace Halvorn::Utility::TypeNameText
