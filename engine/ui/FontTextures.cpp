/*
 * Caches a texture and a material for each font and brings them up to date on every lookup. Both
 * public functions go through Find, which drops entries of dead fonts, uploads the atlas again if
 * its version moved, and creates the material once.
 */
#include "engine/ui/FontTextures.h"

#include <cstdint>
#include <map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontAsset.h"

namespace Engine {

namespace {

struct FontDrawing {
  // Weak, so that the cache does not keep a font alive; the sweep in Find relies on it expiring.
  std::weak_ptr<FontAsset> font;
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Material> material;
  std::uint64_t atlasVersion = ~0ull;
};

// Fonts that are gone leave with the next lookup.
FontDrawing* Find(const std::shared_ptr<FontAsset>& font) {
  static std::map<const FontAsset*, FontDrawing> drawings;
  for (auto it = drawings.begin(); it != drawings.end();)
    it = it->second.font.expired() ? drawings.erase(it) : std::next(it);
  if (!font) return nullptr;
  FontDrawing& drawing = drawings[font.get()];
  // A new entry holds an empty weak pointer, which cannot match a live font, so it is filled in
  // here.
  if (drawing.font.lock() != font) drawing = FontDrawing{font, nullptr, nullptr, ~0ull};
  GlyphAtlas& atlas = font->Atlas();
  if (!drawing.texture || drawing.atlasVersion != atlas.Version()) {
    if (!drawing.texture || drawing.texture->Width() != atlas.Width() || drawing.texture->Height() != atlas.Height()) {
      drawing.texture = std::make_shared<Texture2D>(atlas.Width(), atlas.Height(), false, font->Name() + " Atlas");
      drawing.texture->SetWrapMode(TextureWrapMode::Clamp);
      // The material outlives a change of atlas size, so it has to be pointed at the replacement
      // texture. With the size unchanged the pixels are replaced in the same texture and this is
      // not needed.
      if (drawing.material) drawing.material->SetMainTexture(drawing.texture);
    }
    const std::vector<std::uint8_t>& distances = atlas.Pixels();
    // White everywhere, with the distance in each fourth byte: a distance of 128 becomes 255, 255,
    // 255, 128.
    std::vector<std::uint8_t> rgba(distances.size() * 4, 255);
    for (std::size_t i = 0; i < distances.size(); ++i) rgba[i * 4 + 3] = distances[i];
    drawing.texture->SetPixels(std::move(rgba));
    drawing.atlasVersion = atlas.Version();
  }
  if (!drawing.material) {
    drawing.material =
        std::make_shared<Material>(Shader::Of(ShaderKind::DistanceFieldText), font->Name() + " Material");
    drawing.material->SetBlend(BlendMode::Alpha);
    drawing.material->SetMainTexture(drawing.texture);
  }
  // Points into the static map, where a later lookup may erase the entry once its font is gone.
  // Callers copy the shared pointer out at once.
  return &drawing;
}

}  // namespace

std::shared_ptr<Texture2D> FontAtlasTexture(const std::shared_ptr<FontAsset>& font) {
  FontDrawing* drawing = Find(font);
  return drawing ? drawing->texture : nullptr;
}

std::shared_ptr<Material> FontMaterial(const std::shared_ptr<FontAsset>& font) {
  FontDrawing* drawing = Find(font);
  return drawing ? drawing->material : nullptr;
}

}  // namespace Engine
