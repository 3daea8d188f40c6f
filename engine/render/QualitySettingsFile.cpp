// The quality settings resource, "Settings/Quality":
//
//   {"format": "quality", "version": 1, "default": "ULTRA",
//    "levels": [{"name": "LOW", "antiAliasing": 0, "filtering": "Bilinear", "particleBudget": 0.5}, ...]}
//
// "levels" is required and not empty, each with a unique "name"; the other keys of a level may
// be left out (anti-aliasing off, trilinear filtering, the whole particle budget). "default"
// names the level in force at start, the last one when left out.

#include <cmath>

#include "engine/core/DataFileJson.h"
#include "engine/core/Diagnostics.h"
#include "engine/files/ContentFolder.h"
#include "engine/render/QualitySettings.h"

namespace Engine {

namespace {

// Turns the text of the quality settings resource into levels and puts them in force. Load finds
// and reads the resource, FromText checks the whole document, and this function fills one level
// from its JSON object. Defaults come from the QualityLevel passed in, as a key that is left out
// does not touch its field. The first fault stops the reading with a message naming the place, and
// the levels in force change only once everything has been accepted.
bool ReadLevel(const JsonValue& v, QualityLevel& level, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": each level must be an object";
    return false;
  }
  const JsonValue* name = v.Find("name");
  if (!name || !name->IsString() || name->AsString().empty()) {
    error = v.Where() + ": a level needs a \"name\"";
    return false;
  }
  level.name = name->AsString();
  for (const auto& [key, value] : v.Members()) {
    if (key == "name") continue;
    if (key == "antiAliasing") {
      // Anything but an integer becomes -1, which is not in the list below, so 2.5 and "4" are
      // refused with the same message as 3.
      const double n = value.IsInteger() ? value.AsNumber() : -1;
      if (n != 0 && n != 1 && n != 2 && n != 4 && n != 8) {
        error = value.Where() + ": \"antiAliasing\" must be 0, 1, 2, 4 or 8 samples";
        return false;
      }
      level.antiAliasing = static_cast<int>(n);
    } else if (key == "filtering") {
      // A value that is not a string ends in the same error as an unknown mode name.
      const std::string mode = value.IsString() ? value.AsString() : std::string();
      if (mode == "Point")
        level.maxFilter = FilterMode::Point;
      else if (mode == "Bilinear")
        level.maxFilter = FilterMode::Bilinear;
      else if (mode == "Trilinear")
        level.maxFilter = FilterMode::Trilinear;
      else {
        error = value.Where() + ": \"filtering\" must be \"Point\", \"Bilinear\" or \"Trilinear\"";
        return false;
      }
    } else if (key == "particleBudget") {
      if (!value.IsNumber() || !std::isfinite(value.AsNumber()) || value.AsNumber() < 0 || value.AsNumber() > 1) {
        error = value.Where() + ": \"particleBudget\" must be a number from 0 to 1";
        return false;
      }
      level.particleBudget = static_cast<float>(value.AsNumber());
    } else {
      // Unknown keys are errors, so a misspelt key is reported instead of silently leaving its
      // default.
      error = value.Where() + ": unknown key \"" + key + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

// Works in local variables and writes levels and initial only at the end, so a failure at any step
// leaves the caller's values as they were.
bool QualitySettings::FromText(std::string_view text, std::vector<QualityLevel>& levels, int& initial,
                               std::string& error) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) {
    error = parsed.error;
    return false;
  }
  const JsonValue& root = *parsed.value;
  // The header is checked first, so a file of another format or version is refused before its keys
  // are looked at.
  if (!CheckFileHeader(root, "quality", 1, error)) return false;
  for (const auto& [key, value] : root.Members())
    if (key != "format" && key != "version" && key != "levels" && key != "default") {
      error = value.Where() + ": unknown key \"" + key + "\"";
      return false;
    }
  const JsonValue* list = root.Find("levels");
  if (!list || !list->IsArray() || list->Items().empty()) {
    error = "\"levels\" must be a list of at least one level";
    return false;
  }
  std::vector<QualityLevel> read;
  for (const JsonValue& item : list->Items()) {
    QualityLevel level;
    if (!ReadLevel(item, level, error)) return false;
    // Names must be unique because "default" refers to a level by name. Each new level is compared
    // with those already accepted, before it joins them.
    for (const QualityLevel& other : read)
      if (other.name == level.name) {
        error = item.Where() + ": a second level named '" + level.name + "'";
        return false;
      }
    read.push_back(std::move(level));
  }
  // Without "default" the last level is used: three levels give index 2.
  int start = static_cast<int>(read.size()) - 1;
  if (const JsonValue* name = root.Find("default")) {
    // From here -1 means not found. A "default" that is not a string skips the loop and so ends in
    // the same error as an unknown name; with levels LOW, MEDIUM and ULTRA, "MEDIUM" gives 1.
    start = -1;
    for (std::size_t i = 0; name->IsString() && i < read.size(); ++i)
      if (read[i].name == name->AsString()) start = static_cast<int>(i);
    if (start < 0) {
      error = name->Where() + ": \"default\" must name one of the levels";
      return false;
    }
  }
  levels = std::move(read);
  initial = start;
  return true;
}

bool QualitySettings::Load(const ContentFolder& content) {
  constexpr const char* kResource = "Settings/Quality";
  // A missing resource is not a fault: the levels already in force stay.
  if (!content.LocateResource(kResource)) return true;
  const auto text = content.ReadResourceText(kResource);
  // Preset for the case where the resource exists but gives no text; otherwise FromText fills in
  // the reason.
  std::string error = text ? std::string() : "it cannot be read";
  std::vector<QualityLevel> levels;
  int initial = 0;
  // FromText never accepts an empty list, so SetLevels does not refuse here.
  if (text && FromText(*text, levels, initial, error)) return SetLevels(std::move(levels), initial);
  Diagnostics::Error(std::string("The quality settings '") + kResource + "' were not loaded: " + error +
                     "; the levels stay as they were");
  return false;
}

}  // namespace Engine
