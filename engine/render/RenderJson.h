#pragma once
// Readers of the small JSON shapes that render data files share (numbers, colours, vectors,
// rectangles). Each gives false with `error` naming the place and the key when the value does
// not fit, so a file's reader can stop at the first fault.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DataFileJson.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

// A data file that holds one JSON object; nullopt with `error` otherwise ("a <what> file holds
// one JSON object" or the parser's place and reason).
std::optional<JsonValue> ReadJsonObject(std::string_view text, const char* what, std::string& error);
// The member `key` of `object`, a finite number.
bool ReadNumber(const JsonValue& object, const char* key, float& out, std::string& error);
// {"r", "g", "b"} with an optional "a" (1 when absent).
bool ReadColor(const JsonValue& value, Color& out, std::string& error);
// {"x", "y"}; `key` names the value in messages.
bool ReadVector2(const JsonValue& value, const std::string& key, Vector2& out, std::string& error);
// {"x", "y", "width", "height"}.
bool ReadRect(const JsonValue& value, const std::string& key, Rect& out, std::string& error);

}  // namespace Engine
