#pragma once
// Case conversion of the ASCII letters only, for codes and identifiers (language and country
// codes, scheme names) whose case rules are fixed whatever the language.

#include <string>
#include <string_view>

namespace Engine {

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace Engine
