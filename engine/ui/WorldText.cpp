/*
 * Turns a string into a mesh of glyph quads that cameras draw like any other renderer. Setters
 * only store a value and mark the mesh stale; DrawMesh rebuilds it when next asked, so many
 * changes in a frame cost one rebuild. The mesh also goes stale when the font's atlas changes
 * version, since its texture coordinates point into that atlas. The cached mesh, flag and version
 * are mutable because drawing is const.
 */
#include "engine/ui/WorldText.h"

#include <cmath>
#include <vector>

#include "engine/render/Material.h"
#include "engine/text/DefaultFont.h"
#include "engine/ui/FontTextures.h"

namespace Engine {

namespace {

// Where the anchor point lies in a block of this size, from its lower-left corner.
Vector2 AnchorPoint(TextAnchor anchor, float width, float height) {
  // Relies on the enum running row by row from UpperLeft as 0. MiddleRight is 5: column 2 gives fx
  // 1, row 1 gives fy 0.5, so a 200 by 80 block yields (200, 40).
  const int index = static_cast<int>(anchor);
  const float fx = static_cast<float>(index % 3) * 0.5f;
  const float fy = 1.0f - static_cast<float>(index / 3) * 0.5f;
  return {width * fx, height * fy};
}

}  // namespace

// The mesh, stale flag and atlas version are left at their defaults, so a copy builds its own mesh
// on first draw. A new setting must be added to this list or copies lose it.
WorldText::WorldText(const WorldText& other)
    : Renderer(other),
      text_(other.text_),
      font_(other.font_),
      fontRef_(other.fontRef_),
      fontSize_(other.fontSize_),
      characterSize_(other.characterSize_),
      color_(other.color_),
      anchor_(other.anchor_),
      alignment_(other.alignment_),
      lineSpacing_(other.lineSpacing_),
      richText_(other.richText_) {}

void WorldText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

// A font set by code wins over the one named in the scene file.
std::shared_ptr<FontAsset> WorldText::Font() const { return font_ ? font_ : fontRef_.Shared(); }

void WorldText::SetFont(std::shared_ptr<FontAsset> font) {
  font_ = std::move(font);
  SetSharedMaterial(FontMaterial(DrawnFont()));
  Changed();
}

void WorldText::SetFontSize(int size) {
  fontSize_ = size;
  Changed();
}

void WorldText::SetCharacterSize(float metresPerPixel) {
  // NaN, infinite, zero and negative sizes are ignored and the previous size stays.
  if (!std::isfinite(metresPerPixel) || metresPerPixel <= 0) return;
  characterSize_ = metresPerPixel;
  Changed();
}

void WorldText::SetColor(const Color& color) {
  color_ = color;
  Changed();
}

void WorldText::SetAnchor(TextAnchor anchor) {
  anchor_ = anchor;
  Changed();
}

void WorldText::SetAlignment(TextAnchor alignment) {
  alignment_ = alignment;
  Changed();
}

void WorldText::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  Changed();
}

void WorldText::SetRichText(bool rich) {
  richText_ = rich;
  Changed();
}

const Mesh* WorldText::DrawMesh() const {
  const std::shared_ptr<FontAsset> font = DrawnFont();
  if (!font) return nullptr;
  if (dirty_ || atlasVersion_ != font->Atlas().Version()) Rebuild();
  // Text without visible glyphs gives null, not an empty mesh.
  return mesh_.VertexCount() ? &mesh_ : nullptr;
}

void WorldText::Rebuild() const {
  dirty_ = false;
  const std::shared_ptr<FontAsset> font = DrawnFont();
  TextSettings settings;
  settings.font = font;
  settings.fontSize = static_cast<float>(fontSize_);
  settings.color = color_;
  settings.richText = richText_;
  settings.lineSpacing = lineSpacing_;
  settings.alignment = alignment_;
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  // Measured first, then laid out in a block of its own size.
  const TextLayoutResult measured = TextLayout::Layout(text_, settings);
  // Giving the block its measured width lets shorter lines align against the longest one.
  settings.width = measured.preferredWidth;
  settings.height = measured.preferredHeight;
  const TextLayoutResult layout = TextLayout::Layout(text_, settings);
  // Read after the layout, which may itself add glyphs; an earlier reading would look outdated at
  // the next draw and force another rebuild.
  atlasVersion_ = font->Atlas().Version();
  const Vector2 origin = AnchorPoint(anchor_, settings.width, settings.height);
  std::vector<Vector3> positions;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::uint32_t> triangles;
  for (const TextQuad& quad : layout.quads) {
    if (quad.kind != TextQuad::Kind::Glyph) continue;
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (const TextVertex& v : quad.corners) {
      // Subtracting the anchor puts it at the object's origin: a corner 50 pixels to its right
      // lands at 0.5 metres with a character size of 0.01.
      positions.push_back({(v.x - origin.x) * characterSize_, (v.y - origin.y) * characterSize_, 0});
      uv.push_back({v.u, 1 - v.v});
      colors.push_back(v.color);
    }
    // Two triangles share the corners base and base + 2; the second quad uses 4, 5, 6 and 6, 7, 4.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  mesh_.Clear();
  mesh_.SetVertices(std::move(positions));
  mesh_.SetUv(std::move(uv));
  mesh_.SetColors(std::move(colors));
  mesh_.SetTriangles(std::move(triangles));
  // The atlas texture takes the glyphs just placed.
  FontAtlasTexture(font);
}

std::shared_ptr<FontAsset> WorldText::DrawnFont() const {
  std::shared_ptr<FontAsset> font = Font();
  return font ? font : DefaultFontAsset();
}

// A font loaded from a scene file never passes through SetFont, so its material is chosen here.
void WorldText::Awake() { SetSharedMaterial(FontMaterial(DrawnFont())); }

}  // namespace Engine
