#pragma once
// Sprite sheets: many sprites cut from one texture, described by a JSON file (".sheet.json"):
//   {"texture": "Textures/Buttons", "pixelsPerUnit": 100,
//    "sprites": [{"name": "play", "rect": {"x": 0, "y": 0, "width": 64, "height": 32},
//                 "pivot": {"x": 0.5, "y": 0.5},
//                 "border": {"left": 8, "bottom": 8, "right": 8, "top": 8}}]}
// Rectangles are in texture pixels from the lower-left corner. "texture" and "sprites" are
// required, each sprite's "name" and "rect" too; pivots default to the centre, borders to 0,
// pixels per unit (sheet-wide or per sprite) to 100. A missing texture, a rectangle outside it,
// a repeated name, an unknown key or a value of the wrong type is an error naming the file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace Engine {

class SpriteSheet {
 public:
  const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return sprites_; }
  // Null when the sheet has no sprite of that name.
  std::shared_ptr<Sprite> Find(std::string_view name) const;

  static std::shared_ptr<SpriteSheet> Read(std::string_view text, std::string& error);

 private:
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

// The resource kinds SpriteSheet (".sheet.json") and Sprite (an image file as one sprite of the
// whole texture); textures load through the texture kind, which must be registered first.
void RegisterSpriteKinds();

}  // namespace Engine
