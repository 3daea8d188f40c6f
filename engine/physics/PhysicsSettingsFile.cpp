// The physics settings resource, "Settings/Physics":
//
//   {"format": "physics", "version": 1, "gravity": [0, -9.81, 0], "queriesHitTriggers": true,
//    "interpolation": true, "ignoredLayerPairs": [["Car", "Ghost"], [8, 9]]}
//
// Every key but format and version may be left out (the default stays). Layers are named as in
// the layer table or numbered 0-31.

#include <cmath>
#include <string>

#include "engine/core/DataFileJson.h"
#include "engine/core/Diagnostics.h"
#include "engine/files/ContentFolder.h"
#include "engine/physics/PhysicsSettings.h"

namespace Engine {

namespace {
// Takes a layer by name or by number. On failure `layer` may still have been written, so callers
// must go by the return value.
bool ReadLayer(const JsonValue& value, int& layer, std::string& error) {
  if (value.IsString())
    layer = LayerMask::NameToLayer(value.AsString());
  else if (value.IsInteger())
    layer = static_cast<int>(value.AsNumber());
  else
    layer = -1;
  // Numbers are compared again with the converted layer, so one that the cast to int changed is
  // refused and not taken for some other layer.
  if (IsValidLayer(layer) && (!value.IsInteger() || value.AsNumber() == layer)) return true;
  error = value.Where() + ": not a layer name of the layer table nor a number from 0 to 31";
  return false;
}
}  // namespace

// Fills a local copy and assigns it to `out` only after the last check, so an error halfway
// through leaves nothing half applied. The local starts from the struct's defaults, so a key left
// out of the file resets that setting to its default, whatever `out` held before.
bool PhysicsSettings::FromText(std::string_view text, PhysicsSettings& out, std::string& error) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) {
    error = parsed.error;
    return false;
  }
  const JsonValue& root = *parsed.value;
  if (!CheckFileHeader(root, "physics", 1, error)) return false;
  PhysicsSettings settings;
  if (const JsonValue* gravity = root.Find("gravity")) {
    const bool shaped = gravity->IsArray() && gravity->Items().size() == 3;
    // `shaped` guards the indexing: the items are only read once the value is known to be an array
    // of three.
    for (std::size_t i = 0; shaped && i < 3; ++i)
      if (!gravity->Items()[i].IsNumber() || !std::isfinite(gravity->Items()[i].AsNumber())) {
        error = gravity->Where() + ": \"gravity\" must be three finite numbers";
        return false;
      }
    if (!shaped) {
      error = gravity->Where() + ": \"gravity\" must be three finite numbers";
      return false;
    }
    settings.gravity = {static_cast<float>(gravity->Items()[0].AsNumber()),
                        static_cast<float>(gravity->Items()[1].AsNumber()),
                        static_cast<float>(gravity->Items()[2].AsNumber())};
  }
  // Pairs each key with the flag it sets in `settings`, so both share one check. Another on/off
  // setting needs only one more pair here.
  for (const auto& [key, flag] : {std::pair<const char*, bool*>{"queriesHitTriggers", &settings.queriesHitTriggers},
                                  std::pair<const char*, bool*>{"interpolation", &settings.interpolation}}) {
    if (const JsonValue* value = root.Find(key)) {
      if (!value->IsBool()) {
        error = value->Where() + ": \"" + key + "\" must be true or false";
        return false;
      }
      *flag = value->AsBool();
    }
  }
  if (const JsonValue* pairs = root.Find("ignoredLayerPairs")) {
    if (!pairs->IsArray()) {
      error = pairs->Where() + ": \"ignoredLayerPairs\" must be a list of layer pairs";
      return false;
    }
    for (const JsonValue& pair : pairs->Items()) {
      if (!pair.IsArray() || pair.Items().size() != 2) {
        error = pair.Where() + ": a layer pair must be a list of two layers";
        return false;
      }
      int a = -1, b = -1;
      // Stops at the first bad layer, so `error` names that one and is not overwritten by the
      // second.
      if (!ReadLayer(pair.Items()[0], a, error) || !ReadLayer(pair.Items()[1], b, error)) return false;
      // Clears both directions: [8, 9] clears bit 9 in row 8 and bit 8 in row 9. Repeated or
      // reversed pairs change nothing more, and [8, 8] stops layer 8 from colliding with itself.
      settings.SetLayersCollide(a, b, false);
    }
  }
  out = settings;
  return true;
}

bool PhysicsSettings::Load(const ContentFolder& content, PhysicsSettings& out) {
  constexpr const char* kResource = "Settings/Physics";
  // Having no settings file is a normal case: it counts as success, with `out` kept and nothing
  // reported.
  if (!content.LocateResource(kResource)) return true;
  const auto text = content.ReadResourceText(kResource);
  // Set up front for a file that exists but cannot be read; otherwise FromText supplies the
  // reason.
  std::string error = text ? std::string() : "it cannot be read";
  if (text && FromText(*text, out, error)) return true;
  Diagnostics::Error(std::string("The physics settings '") + kResource + "' were not loaded: " + error +
                     "; the defaults hold");
  return false;
}

}  // namespace Engine
