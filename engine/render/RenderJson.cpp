/*
 * Reads numbers, colours, vectors and rectangles out of parsed JSON, with the composite readers
 * built on ReadNumber. Each stops at its first fault and leaves the message of that fault in
 * error.
 */
#include "engine/render/RenderJson.h"

#include <cmath>

namespace Engine {

std::optional<JsonValue> ReadJsonObject(std::string_view text, const char* what, std::string& error) {
  JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) {
    error = parsed.error;
    return std::nullopt;
  }
  // Valid JSON may still be a list or a bare number, which the member lookups of the other readers
  // could not use.
  if (!parsed.value->IsObject()) {
    error = std::string("a ") + what + " file holds one JSON object";
    return std::nullopt;
  }
  return std::move(parsed.value);
}

bool ReadNumber(const JsonValue& object, const char* key, float& out, std::string& error) {
  const JsonValue* v = object.Find(key);
  // One test covers a missing key, a wrong type and a number that is not finite; out is written
  // only after it passes.
  if (!v || !v->IsNumber() || !std::isfinite(v->AsNumber())) {
    error = object.Where() + ": \"" + key + "\" must be a finite number";
    return false;
  }
  out = static_cast<float>(v->AsNumber());
  return true;
}

bool ReadColor(const JsonValue& v, Color& out, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": \"color\" must be an object of r, g, b and a";
    return false;
  }
  // Set first, so {"r": 1, "g": 0.5, "b": 0} gives an opaque colour. An "a" that is present must
  // still be a valid number.
  out.a = 1;
  return ReadNumber(v, "r", out.r, error) && ReadNumber(v, "g", out.g, error) && ReadNumber(v, "b", out.b, error) &&
         (!v.Find("a") || ReadNumber(v, "a", out.a, error));
}

bool ReadVector2(const JsonValue& v, const std::string& key, Vector2& out, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": \"" + key + "\" must be an object of x and y";
    return false;
  }
  // If y fails, x has already been written, so out is not to be used after false.
  return ReadNumber(v, "x", out.x, error) && ReadNumber(v, "y", out.y, error);
}

bool ReadRect(const JsonValue& v, const std::string& key, Rect& out, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": \"" + key + "\" must be an object of x, y, width and height";
    return false;
  }
  return ReadNumber(v, "x", out.x, error) && ReadNumber(v, "y", out.y, error) &&
         ReadNumber(v, "width", out.width, error) && ReadNumber(v, "height", out.height, error);
}

}  // namespace Engine
