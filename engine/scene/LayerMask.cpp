/*
 * Keeps the single table of 32 layer names in a function-local static and answers lookups against
 * it both ways, by linear search for a name and by index for a number. An empty string in a slot
 * means the layer has no name. Loading fills a separate table and moves it over the live one only
 * after every entry has passed, while renaming and resetting write to the live table directly.
 */
#include "engine/scene/LayerMask.h"

#include <array>
#include <charconv>

#include "engine/core/DataFileJson.h"
#include "engine/core/Diagnostics.h"
#include "engine/files/ContentFolder.h"

namespace Engine {
namespace {

using LayerNames = std::array<std::string, kLayerCount>;

LayerNames BuiltIn() {
  LayerNames names;
  names[0] = "Default";
  return names;
}

LayerNames& Table() {
  static LayerNames names = BuiltIn();
  return names;
}

// The whole key must be a decimal number in range: "17" gives 17, "5a" fails because parsing stops
// before the end, and "32" fails the range check.
bool ParseLayerNumber(std::string_view text, int& layer) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), layer);
  return ec == std::errc() && end == text.data() + text.size() && IsValidLayer(layer);
}

}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0)
      Diagnostics::Error("LayerMask: there is no layer named '" + std::string(name) + "'");
    else
      mask = mask | Of(layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // of them, layer 1 in the built-in table.
  if (name.empty()) return -1;
  const LayerNames& names = Table();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

// The reference points into the table itself, so its text changes when the layer is renamed; copy
// it to keep the old name.
const std::string& LayerMask::LayerToName(int layer) {
  static const std::string none;
  return IsValidLayer(layer) ? Table()[static_cast<std::size_t>(layer)] : none;
}

bool Layers::LoadFromText(std::string_view text, std::string& error) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) {
    error = parsed.error;
    return false;
  }
  const JsonValue& root = *parsed.value;
  const JsonValue* layers = root.Find("layers");
  if (!CheckFileHeader(root, "layers", 1, error)) return false;
  if (!layers || !layers->IsObject()) {
    error = "\"layers\" must be an object of layer numbers to names";
    return false;
  }
  // Starts with no names, not even "Default", so a file that omits layer 0 leaves it unnamed.
  LayerNames names;
  for (const auto& [key, value] : layers->Members()) {
    int layer = -1;
    if (!ParseLayerNumber(key, layer)) {
      error = value.Where() + ": \"" + key + "\" is not a layer number from 0 to 31";
      return false;
    }
    if (!value.IsString() || value.AsString().empty()) {
      error = value.Where() + ": the name of layer " + key + " must be a non-empty string";
      return false;
    }
    for (const std::string& other : names)
      if (other == value.AsString()) {
        error = value.Where() + ": the name '" + other + "' is given to two layers";
        return false;
      }
    names[static_cast<std::size_t>(layer)] = value.AsString();
  }
  Table() = std::move(names);
  return true;
}

bool Layers::Load(const ContentFolder& content) {
  constexpr const char* kResource = "Settings/Layers";
  if (!content.LocateResource(kResource)) return true;
  const auto text = content.ReadResourceText(kResource);
  std::string error = text ? std::string() : "it cannot be read";
  if (text && LoadFromText(*text, error)) return true;
  Diagnostics::Error(std::string("The layer table '") + kResource + "' was not loaded: " + error);
  return false;
}

bool Layers::SetName(int layer, std::string name) {
  if (!IsValidLayer(layer)) {
    Diagnostics::Error("Layers: " + std::to_string(layer) + " is not a layer number from 0 to 31");
    return false;
  }
  const int holder = LayerMask::NameToLayer(name);
  // A layer may be given the name it already has. An empty name is found on no layer, so it passes
  // and clears the layer's name.
  if (holder >= 0 && holder != layer) {
    Diagnostics::Error("Layers: the name '" + name + "' belongs to layer " + std::to_string(holder));
    return false;
  }
  Table()[static_cast<std::size_t>(layer)] = std::move(name);
  return true;
}

void Layers::Reset() { Table() = BuiltIn(); }

}  // namespace Engine
