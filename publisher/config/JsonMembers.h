#pragma once
// The members of a JSON object as key and text pairs, for the JSON texts that native classes,
// servers and files hand the publisher layer: a text value as it is, any other value as its JSON
// text.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/json/PropertyTree.h"

namespace Tarnwick::HyperCasual {

using JsonMembers = std::vector<std::pair<std::string, std::string>>;

enum class JsonNesting { Allowed, Refused };

// The object a JSON text holds; null, with the reason in `error`, when the text is malformed or its
// root is no object.
Halvorn::PropertyTreePtr ReadJsonObject(std::string_view text, std::string& error);

// None, with the reason in `error`, when the text is malformed, its root is no object, or (when
// nesting is refused) a member is an object or an array.
std::optional<JsonMembers> ReadJsonObjectMembers(std::string_view text, JsonNesting nesting, std::string& error);

// The members of an object already read.
JsonMembers MembersOf(const Halvorn::PropertyTree& object);

}  // namespace Tarnwick::HyperCasual
