/*
 * Edits and takes apart type names as plain text, without looking up any type. Stripping walks the
 * text and asks DetailLength at each comma how much to skip. Split and ParseGenericArguments count
 * square brackets instead, so that commas inside nested arguments do not separate outer parts, and
 * InsertArrayMark builds on Split. Split returns views, so the text passed in must outlive its
 * result.
 */
#include "framework/core/reflection/TypeNameText.h"

#include <cctype>

#include "engine/core/TypeText.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Utility::TypeNameText {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Length of "a.b.c.d" (decimal numbers) at the start of `text`, or 0.
std::size_t VersionLength(std::string_view text) {
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= text.size() || text[i] != '.') return 0;
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start) return 0;
  }
  return i;
}

// Length of the removable part starting at the comma at `text[0]`, or 0.
std::size_t DetailLength(std::string_view text) {
  static constexpr std::string_view kVersion = ", Version=";
  if (text.starts_with(kVersion)) {
    const std::size_t version = VersionLength(text.substr(kVersion.size()));
    return version ? kVersion.size() + version : 0;
  }
  for (std::string_view key : {std::string_view(", Culture="), std::string_view(", PublicKeyToken=")}) {
    if (!text.starts_with(key)) continue;
    std::size_t i = key.size();
    while (i < text.size() && IsWordChar(text[i])) ++i;
    return i > key.size() ? i : 0;
  }
  return 0;
}

}  // namespace

std::string StripAssemblyDetails(std::string_view typeName) {
  std::string result;
  result.reserve(typeName.size());
  for (std::size_t i = 0; i < typeName.size();) {
    if (typeName[i] == ',') {
      if (const std::size_t skip = DetailLength(typeName.substr(i))) {
        i += skip;
        continue;
      }
    }
    result += typeName[i++];
  }
  return result;
}

QualifiedName Split(std::string_view name) {
  int depth = 0;
  std::size_t comma = std::string_view::npos;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '[')
      ++depth;
    else if (name[i] == ']')
      --depth;
    else if (name[i] == ',' && depth == 0)
      comma = i;
  }
  // A comma in first place leaves no type name before it, so the whole text counts as the name.
  if (comma == std::string_view::npos || comma == 0) return {Engine::TypeText::Trim(name), {}};
  return {Engine::TypeText::Trim(name.substr(0, comma)), Engine::TypeText::Trim(name.substr(comma + 1))};
}

std::vector<std::string> ParseGenericArguments(std::string_view genericPart) {
  std::vector<std::string> arguments;
  const std::size_t open = genericPart.find('[');
  bool valid = open != std::string_view::npos;
  int depth = 0;
  std::string current;
  // Text before the first bracket is ignored. Depth 1 is the list and depth 2 an argument; deeper
  // brackets belong to the argument's own text, so "[[L`1[[C, M]], M]]" yields the single argument
  // "L`1[[C, M]], M".
  for (std::size_t i = valid ? open : genericPart.size(); valid && i < genericPart.size(); ++i) {
    const char c = genericPart[i];
    if (c == '[') {
      if (++depth > 2) current += c;
    } else if (c == ']') {
      if (depth == 2)
        arguments.push_back(std::move(current)), current.clear();
      else if (depth > 2)
        current += c;
      // The list must close on the last character; trailing text makes it invalid.
      if (--depth == 0 && i + 1 != genericPart.size()) valid = false;
    } else if (depth >= 2) {
      current += c;
    } else if (depth != 1 || (c != ',' && c != ' ')) {
      valid = false;
    }
  }
  // An unclosed bracket leaves the depth above 0, and arguments already collected are then
  // discarded.
  if (!valid || depth != 0) {
    Log::ErrorFormat("'{0}' is not a valid generic arguments format.", genericPart);
    return {};
  }
  return arguments;
}

std::string InsertArrayMark(std::string_view text) {
  const QualifiedName parts = Split(text);
  std::string result(parts.typeName);
  result += "[]";
  if (!parts.module.empty()) {
    result += ", ";
    result += parts.module;
  }
  return result;
}

}  // namespace Halvorn::Utility::TypeNameText
