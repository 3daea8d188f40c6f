/*
 * Turns the JSON text of a sprite sheet into sprites that share one texture, and registers how
 * sheets and single-image sprites are loaded as resources. Read checks the sheet's own keys first,
 * loads the texture once, then passes each array item to ReadSprite, which validates it and calls
 * Sprite::Create. Failure at any step returns null with a message in `error`, so a caller gets a
 * complete sheet or none. RegisterSpriteKinds ties both paths to Resources and needs the texture
 * kind registered before it.
 */
#include "engine/render/SpriteSheet.h"

#include "engine/core/DataFileJson.h"
#include "engine/render/RenderJson.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {

// Packs the sides into `out` as x = left, y = bottom, z = right, w = top. A side that is not given
// keeps what `out` held, so {"left": 8, "top": 4} writes only x and w.
bool ReadBorder(const JsonValue& v, Vector4& out, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": \"border\" must be an object of left, bottom, right and top";
    return false;
  }
  // Unknown keys are refused first, so a misspelt side is an error instead of a side silently left
  // at its default.
  for (const auto& [key, value] : v.Members())
    if (key != "left" && key != "bottom" && key != "right" && key != "top") {
      error = value.Where() + ": unknown key \"" + key + "\"";
      return false;
    }
  // An absent side counts as success. The && chain below stops at the first side that fails, so
  // `error` describes that one.
  const auto side = [&](const char* key, float& to) { return !v.Find(key) || ReadNumber(v, key, to, error); };
  return side("left", out.x) && side("bottom", out.y) && side("right", out.z) && side("top", out.w);
}

std::shared_ptr<Sprite> ReadSprite(const JsonValue& v, const std::shared_ptr<Texture2D>& texture,
                                   float sheetPixelsPerUnit, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": each sprite must be an object";
    return nullptr;
  }
  // The required keys are checked ahead of the loop, because the loop only sees keys that are
  // present and could not notice a missing one.
  const JsonValue* name = v.Find("name");
  if (!name || !name->IsString() || name->AsString().empty()) {
    error = v.Where() + ": a sprite needs a \"name\"";
    return nullptr;
  }
  const JsonValue* rectValue = v.Find("rect");
  if (!rectValue) {
    error = v.Where() + ": sprite '" + name->AsString() + "' needs a \"rect\"";
    return nullptr;
  }
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border;
  // Starts from the sheet's value; a "pixelsPerUnit" in the sprite itself replaces it in the loop.
  float pixelsPerUnit = sheetPixelsPerUnit;
  for (const auto& [key, value] : v.Members()) {
    bool ok = true;
    if (key == "name") continue;
    if (key == "rect")
      ok = ReadRect(value, key, rect, error);
    else if (key == "pivot")
      ok = ReadVector2(value, key, pivot, error);
    else if (key == "border")
      ok = ReadBorder(value, border, error);
    else if (key == "pixelsPerUnit")
      ok = ReadNumber(v, "pixelsPerUnit", pixelsPerUnit, error);
    else {
      error = value.Where() + ": unknown key \"" + key + "\"";
      ok = false;
    }
    if (!ok) return nullptr;
  }
  // Create's message goes to a separate string so that the item's place in the JSON can be put in
  // front of it.
  std::string problem;
  auto sprite = Sprite::Create(texture, rect, pivot, pixelsPerUnit, border, name->AsString(), problem);
  if (!sprite) error = v.Where() + ": " + problem;
  return sprite;
}

}  // namespace

// Linear search in sheet order. Read refuses repeated names, so at most one sprite can match.
std::shared_ptr<Sprite> SpriteSheet::Find(std::string_view name) const {
  for (const auto& sprite : sprites_)
    if (sprite->Name() == name) return sprite;
  return nullptr;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Read(std::string_view text, std::string& error) {
  const std::optional<JsonValue> parsed = ReadJsonObject(text, "sprite sheet", error);
  if (!parsed) return nullptr;
  const JsonValue& root = *parsed;
  for (const auto& [key, value] : root.Members())
    if (key != "texture" && key != "pixelsPerUnit" && key != "sprites") {
      error = value.Where() + ": unknown key \"" + key + "\"";
      return nullptr;
    }
  const JsonValue* texturePath = root.Find("texture");
  if (!texturePath || !texturePath->IsString()) {
    error = "a sprite sheet needs a \"texture\" resource path";
    return nullptr;
  }
  // Used when the sheet gives no value: a rectangle 64 pixels wide is then 0.64 units wide.
  float pixelsPerUnit = 100;
  if (root.Find("pixelsPerUnit") && !ReadNumber(root, "pixelsPerUnit", pixelsPerUnit, error)) return nullptr;
  const JsonValue* list = root.Find("sprites");
  if (!list || !list->IsArray()) {
    error = "a sprite sheet needs a \"sprites\" array";
    return nullptr;
  }
  std::string problem;
  // Loaded once, before any sprite is read, since each sprite is created from this same texture
  // object.
  auto texture = Resources::Load<Texture2D>(texturePath->AsString(), problem);
  if (!texture) {
    error = texturePath->Where() + ": its texture does not load: " + problem;
    return nullptr;
  }
  auto sheet = std::make_shared<SpriteSheet>();
  for (const JsonValue& item : list->Items()) {
    auto sprite = ReadSprite(item, texture, pixelsPerUnit, error);
    if (!sprite) return nullptr;
    // Looks only among the sprites accepted so far, so of two equal names the later item is the
    // one reported.
    if (sheet->Find(sprite->Name())) {
      error = item.Where() + ": a second sprite named '" + sprite->Name() + "'";
      return nullptr;
    }
    sheet->sprites_.push_back(std::move(sprite));
  }
  return sheet;
}

void RegisterSpriteKinds() {
  Resources::RegisterKind<SpriteSheet>(
      {"sprite sheet", {".sheet.json"}, [](const ResourceFile& file, std::string& error) {
         // The bytes are viewed as text without a copy. The view carries its length, so no
         // terminating zero is needed, and it is valid only while `file` lives.
         const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
         return SpriteSheet::Read(text, error);
       }});
  // Asked for at registration time, so sprites accept whatever the texture kind accepts. Image
  // types added to that kind later are not picked up, and the fixed list serves when the kind is
  // not registered.
  const std::vector<std::string>* extensions = Resources::ExtensionsOf(typeid(Texture2D));
  Resources::RegisterKind<Sprite>({"sprite",
                                   extensions ? *extensions : std::vector<std::string>{".png", ".jpg", ".jpeg"},
                                   [](const ResourceFile& file, std::string& error) -> std::shared_ptr<Sprite> {
                                     // The texture of the same path, shared with its other users.
                                     auto texture = Resources::Load<Texture2D>(file.path, error);
                                     if (!texture) return nullptr;
                                     return Sprite::WholeTexture(std::move(texture), file.path);
                                   }});
}

}  // namespace Engine
