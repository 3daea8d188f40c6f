#pragma once
// What texts draw a font with: the font's distance-field atlas as a texture (the distance in
// alpha, as the distance-field shader reads it), refreshed when the atlas changes, and the
// font's shared distance-field material. One of each per font, made on first use.

#include <memory>

namespace Engine {

class FontAsset;
class Material;
class Texture2D;

// Null without a font.
std::shared_ptr<Texture2D> FontAtlasTexture(const std::shared_ptr<FontAsset>& font);
std::shared_ptr<Material> FontMaterial(const std::shared_ptr<FontAsset>& font);

}  // namespace Engine
