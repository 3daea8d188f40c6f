/*
 * Turns a JSON description into a FontAsset in two stages: the fields are read and checked first,
 * and the faces are loaded only once no field has failed. Field errors gather in one Reader, which
 * the reading steps share. A field error or a main face that does not load leads to the default
 * font, while a fallback face that does not load is only reported and left out.
 */
#include "engine/text/FontAssetFile.h"

#include <cmath>
#include <optional>

#include "engine/core/DataFileJson.h"
#include "engine/core/Diagnostics.h"
#include "engine/text/DefaultFont.h"

namespace Engine {

namespace {

// Reads fields and remembers what went wrong. An empty optional from Number or String means that
// an error has been recorded, and ReadFontAsset relies on this when it checks the error text
// alone. It refers to the caller's file name, so it must not outlive it.
struct Reader {
  const std::string& fileName;
  std::string error;

  // A missing key gives the fallback, which is not checked against the range. Both bounds are
  // allowed values. The finite test is needed because NaN compares false with either bound and
  // would pass.
  std::optional<float> Number(const JsonValue& object, std::string_view key, float fallback, float min, float max) {
    const JsonValue* value = object.Find(key);
    if (!value) return fallback;
    if (!value->IsNumber() || !std::isfinite(value->AsNumber()) || value->AsNumber() < min || value->AsNumber() > max) {
      Fail(*value, std::string("\"") + std::string(key) + "\" must be a number from " + std::to_string(min) + " to " +
                       std::to_string(max));
      return std::nullopt;
    }
    return static_cast<float>(value->AsNumber());
  }
  std::optional<std::string> String(const JsonValue& object, std::string_view key, bool required) {
    const JsonValue* value = object.Find(key);
    if (!value && !required) return std::string();
    if (!value || !value->IsString()) {
      // A missing key has no value of its own to point at, so the error gives the position of the
      // enclosing object.
      Fail(value ? *value : object, std::string("\"") + std::string(key) + "\" must be a text");
      return std::nullopt;
    }
    return value->AsString();
  }
  void Fail(const JsonValue& at, const std::string& what) {
    // Reading goes on after an error, but only the first one is kept for the report.
    if (error.empty()) error = "Font asset " + fileName + ", " + at.Where() + ": " + what;
  }
};

// A missing "sprites" key is no error and gives an empty set. Each empty optional returned here
// follows a recorded error, as with the Reader's own methods.
std::optional<InlineSpriteSet> ReadSprites(Reader& reader, const JsonValue& root) {
  InlineSpriteSet set;
  const JsonValue* sprites = root.Find("sprites");
  if (!sprites) return set;
  if (!sprites->IsObject()) {
    reader.Fail(*sprites, "\"sprites\" must be an object");
    return std::nullopt;
  }
  constexpr float kLargest = 65536;
  const auto texture = reader.String(*sprites, "texture", false);
  const auto width = reader.Number(*sprites, "textureWidth", 0, 0, kLargest);
  const auto height = reader.Number(*sprites, "textureHeight", 0, 0, kLargest);
  if (!texture || !width || !height) return std::nullopt;
  set.texture = *texture;
  set.textureWidth = *width;
  set.textureHeight = *height;
  const JsonValue* list = sprites->Find("sprites");
  // Without a list the set still carries the texture and its size.
  if (!list) return set;
  if (!list->IsArray()) {
    reader.Fail(*list, "\"sprites\" must be a list");
    return std::nullopt;
  }
  for (const JsonValue& item : list->Items()) {
    if (!item.IsObject()) {
      reader.Fail(item, "a sprite must be an object");
      return std::nullopt;
    }
    const auto name = reader.String(item, "name", false);
    const auto x = reader.Number(item, "x", 0, 0, kLargest), y = reader.Number(item, "y", 0, 0, kLargest);
    const auto w = reader.Number(item, "width", 0, 0, kLargest), h = reader.Number(item, "height", 0, 0, kLargest);
    if (!name || !x || !y || !w || !h) return std::nullopt;
    set.sprites.push_back({*name, *x, *y, *w, *h});
  }
  return set;
}

// The result can still be null, when the built-in face does not load either.
std::shared_ptr<FontAsset> DefaultInstead(const std::string& error) {
  Diagnostics::Error(error + "; the default font is used");
  return DefaultFontAsset();
}

}  // namespace

std::shared_ptr<FontAsset> ReadFontAsset(std::string_view json, const std::string& fileName,
                                         const FontFaceLoader& load) {
  const JsonParseResult parsed = ParseJson(json);
  if (!parsed.value) return DefaultInstead("Font asset " + fileName + ", " + parsed.error);
  const JsonValue& root = *parsed.value;
  Reader reader{fileName, {}};
  if (!root.IsObject()) return DefaultInstead("Font asset " + fileName + ": not a JSON object");
  const auto faceName = reader.String(root, "face", true);
  const auto ownSize = reader.Number(root, "ownSize", FontFace::kDefaultOwnSize, 1, 4096);
  const auto offset = reader.Number(root, "lineHeightOffset", 0, -4096, 4096);
  auto sprites = ReadSprites(reader, root);
  bool dynamic = true;
  if (const JsonValue* value = root.Find("dynamic")) {
    if (value->IsBool())
      dynamic = value->AsBool();
    else
      reader.Fail(*value, "\"dynamic\" must be true or false");
  }
  std::vector<std::string> fallbackNames;
  if (const JsonValue* list = root.Find("fallbacks")) {
    if (!list->IsArray())
      reader.Fail(*list, "\"fallbacks\" must be a list of face paths");
    else
      for (const JsonValue& item : list->Items()) {
        if (item.IsString())
          fallbackNames.push_back(item.AsString());
        else
          reader.Fail(item, "a fallback must be a face path");
      }
  }
  // This one check covers all the optionals above: with no error recorded, each holds a value, so
  // they are dereferenced below without further tests. It also has to come before the loading,
  // since faceName may be empty until here.
  if (!reader.error.empty()) return DefaultInstead(reader.error);

  auto face = load(*faceName);
  if (!face) return DefaultInstead("Font asset " + fileName + ": its face " + *faceName + " could not be loaded");
  std::vector<std::shared_ptr<FontFace>> fallbacks;
  for (const std::string& name : fallbackNames) {
    // Faces are added in the order of the file, which is the order FaceFor searches them in.
    if (auto fallback = load(name))
      fallbacks.push_back(std::move(fallback));
    else
      Diagnostics::Error("Font asset " + fileName + ": its fallback face " + name +
                         " could not be loaded; it is left out");
  }
  FontAssetSettings settings;
  // The fraction is cut off, so 24.7 becomes 24. The lower bound of 1 keeps the result above zero,
  // so the FontAsset constructor does not replace it.
  settings.ownSize = static_cast<int>(*ownSize);
  settings.lineHeightOffset = *offset;
  settings.dynamic = dynamic;
  settings.sprites = std::move(*sprites);
  return std::make_shared<FontAsset>(std::move(face), std::move(fallbacks), std::move(settings));
}

}  // namespace Engine
