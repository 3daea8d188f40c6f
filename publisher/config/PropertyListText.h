#pragma once
// Reads a property list (XML or binary) whose root is a dictionary into its keys and the text
// forms of their values: strings as they are, integers in decimal, reals as the shortest text that
// reads back the same, booleans as "true" or "false", dates as ISO 8601 UTC text and data as
// base64. Nested arrays and dictionaries have no text form and are left out.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tarnwick::HyperCasual {

using PropertyListValues = std::map<std::string, std::string, std::less<>>;

// None, with the reason in `error`, when the text is no property list or its root is no dictionary.
std::optional<PropertyListValues> ReadPropertyListText(std::string_view text, std::string& error);

}  // namespace Tarnwick::HyperCasual
