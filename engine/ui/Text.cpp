/*
 * Lays text out lazily and turns the result into vertices. Setters only mark the layout dirty;
 * TextInfo is the one place that makes it again, and the preferred sizes and PopulateMesh both go
 * through it. Edits a caller makes to the returned quads live in the cached layout, so they last
 * until the next layout replaces it. The font atlas carries a version, checked apart from the
 * layout, so that a changed atlas renews texture coordinates without laying out again.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/text/DefaultFont.h"
#include "engine/ui/FontTextures.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The cached layout is not copied; the copy starts dirty and lays out for itself on first use.
Text::Text(const Text& other)
    : Graphic(other),
      text_(other.text_),
      font_(other.font_),
      fontRef_(other.fontRef_),
      fontSize_(other.fontSize_),
      style_(other.style_),
      alignment_(other.alignment_),
      lineSpacing_(other.lineSpacing_),
      richText_(other.richText_),
      horizontalOverflow_(other.horizontalOverflow_),
      verticalOverflow_(other.verticalOverflow_),
      bestFit_(other.bestFit_),
      minSize_(other.minSize_),
      maxSize_(other.maxSize_) {}

// Setting an equal value returns early and keeps the cached layout, with any edits made to its
// quads.
template <typename T>
void Text::Change(T& field, const T& value) {
  if (field == value) return;
  field = value;
  SetLayoutDirty();
}

void Text::SetText(std::string text) { Change(text_, text); }
void Text::SetFontSize(int size) { Change(fontSize_, size); }
void Text::SetFontStyle(FontStyle style) { Change(style_, style); }
void Text::SetAlignment(TextAnchor alignment) { Change(alignment_, alignment); }
void Text::SetLineSpacing(float spacing) { Change(lineSpacing_, spacing); }
void Text::SetSupportRichText(bool rich) { Change(richText_, rich); }
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) { Change(horizontalOverflow_, mode); }
void Text::SetVerticalOverflow(VerticalWrapMode mode) { Change(verticalOverflow_, mode); }
void Text::SetResizeTextForBestFit(bool fit) { Change(bestFit_, fit); }
void Text::SetResizeTextMinSize(int size) { Change(minSize_, size); }
void Text::SetResizeTextMaxSize(int size) { Change(maxSize_, size); }

std::shared_ptr<FontAsset> Text::Font() const { return font_ ? font_ : fontRef_.Shared(); }

// Compared with the font in effect, so passing the scene file's font while no other is set leaves
// font_ null. Passing null drops the set font and goes back to fontRef_.
void Text::SetFont(std::shared_ptr<FontAsset> font) {
  if (font == Font()) return;
  font_ = std::move(font);
  SetLayoutDirty();
}

std::shared_ptr<FontAsset> Text::DrawnFont() const {
  std::shared_ptr<FontAsset> font = Font();
  return font ? font : DefaultFontAsset();
}

void Text::SetLayoutDirty() {
  layoutDirty_ = true;
  SetVerticesDirty();
}

TextSettings Text::Settings(float width, float height) const {
  TextSettings settings;
  settings.font = DrawnFont();
  settings.fontSize = static_cast<float>(fontSize_);
  settings.style = style_;
  settings.color = DrawColor();
  settings.richText = richText_;
  settings.lineSpacing = lineSpacing_;
  settings.alignment = alignment_;
  settings.horizontalOverflow = horizontalOverflow_;
  settings.verticalOverflow = verticalOverflow_;
  settings.bestFit = bestFit_;
  settings.minSize = minSize_;
  settings.maxSize = maxSize_;
  settings.width = width;
  settings.height = height;
  return settings;
}

TextLayoutResult& Text::TextInfo() {
  const RectTransform* rect = GetRectTransform();
  const Vector2 size = rect ? rect->Rect().Size() : Vector2{};
  const Color color = DrawColor();
  // Size and colour are compared here because they are not fields of this class with setters that
  // mark the layout dirty. Colour counts since the layout is made with it.
  if (layoutDirty_ || !(size == layoutSize_) || !(color == layoutColor_)) {
    layout_ = TextLayout::Layout(text_, Settings(size.x, size.y));
    layoutDirty_ = false;
    layoutSize_ = size;
    layoutColor_ = color;
  }
  return layout_;
}

float Text::PreferredWidth() { return TextInfo().preferredWidth; }
float Text::PreferredHeight() { return TextInfo().preferredHeight; }

// A material set on the graphic wins, then the font's own, then the default.
std::shared_ptr<Material> Text::MaterialForRendering() const {
  if (GetMaterial()) return GetMaterial();
  std::shared_ptr<Material> material = FontMaterial(DrawnFont());
  return material ? material : DefaultMaterial();
}

// Tells when the atlas has moved on since the quads got their coordinates. A dirty layout answers
// false, as TextInfo will make it again before it is drawn anyway.
bool Text::VerticesStale() const {
  if (layoutDirty_ || layout_.quads.empty()) return false;
  const std::shared_ptr<FontAsset> font = DrawnFont();
  return font && layout_.atlasVersion != font->Atlas().Version();
}

void Text::OnRectTransformDimensionsChange() {
  Graphic::OnRectTransformDimensionsChange();
  SetLayoutDirty();
}

void Text::PopulateMesh(UIVertexList& list) {
  const RectTransform* rect = GetRectTransform();
  const std::shared_ptr<FontAsset> font = DrawnFont();
  if (!rect || !font) return;
  TextLayoutResult& info = TextInfo();
  if (info.atlasVersion != font->Atlas().Version()) TextLayout::RefreshTextureCoordinates(info, *font);
  const std::shared_ptr<Texture2D> atlas = FontAtlasTexture(font);
  const std::shared_ptr<Material> material = MaterialForRendering();
  std::shared_ptr<Texture2D> sprites;
  if (!font->Sprites().texture.empty()) {
    std::string error;
    sprites = Resources::Load<Texture2D>(font->Sprites().texture, error);
    // The load is tried on each fill, so the flag limits this to one warning per text.
    if (!sprites && !warnedSprites_) {
      Diagnostics::Warning("Text '" + Name() + "': the sprites of " + font->Name() + " cannot be drawn: " + error);
      warnedSprites_ = true;
    }
  }
  const Rect r = rect->Rect();
  int drawing = -1;  // the kind of the current part
  for (const TextQuad& quad : info.quads) {
    const bool glyph = quad.kind == TextQuad::Kind::Glyph;
    // A skipped sprite leaves `drawing` alone, so the glyphs on either side of it share one part.
    if (!glyph && !sprites) continue;
    // A part is opened only when the kind changes: glyph, glyph, sprite, glyph makes three parts
    // and keeps the drawing order.
    if (drawing != static_cast<int>(quad.kind)) {
      if (glyph)
        list.BeginPart(material, atlas);
      else
        list.BeginPart(DefaultMaterial(), sprites);
      drawing = static_cast<int>(quad.kind);
    }
    UIVertex corners[4];
    for (int i = 0; i < 4; ++i) {
      const TextVertex& v = quad.corners[static_cast<std::size_t>(i)];
      // Layout coordinates run from the top of the texture; the batch's from its bottom.
      corners[i] = {{r.x + v.x, r.y + v.y, 0}, {v.u, 1 - v.v}, v.color};
    }
    list.AddQuad(corners[0], corners[1], corners[2], corners[3]);
  }
}

}  // namespace Engine
