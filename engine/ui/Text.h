#pragma once
// A text on a rect transform: laid out by the engine's text layout (rich text, wrapping,
// alignment, line spacing, truncation, best fit) inside the rectangle and drawn with the font's
// distance-field atlas; inline sprites draw from the font's sprite texture. The layout is made
// again only when something it depends on changes (text, font, size, style, colour, alignment,
// spacing, wrapping, the rectangle's size); the per-character quads it made can be moved and
// recoloured through TextInfo() and shown with UpdateVertexData() without laying out again.
//
// A text is a base for labels that lay out their own way: the preferred sizes can be overridden,
// and CalculateLayoutInputHorizontal/Vertical and OnRectTransformDimensionsChange are the hooks a
// layout pass and a resize call (subclasses call the base version).

#include <memory>
#include <string>

#include "engine/resources/AssetRef.h"
#include "engine/text/FontAsset.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Text : public Graphic {
 public:
  Text() = default;
  Text(const Text& other);

  const std::string& GetText() const { return text_; }
  virtual void SetText(std::string text);
  // The font set, else the one a scene file named; null draws with the built-in font.
  std::shared_ptr<FontAsset> Font() const;
  virtual void SetFont(std::shared_ptr<FontAsset> font);
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle GetFontStyle() const { return style_; }
  void SetFontStyle(FontStyle style);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool SupportRichText() const { return richText_; }
  void SetSupportRichText(bool rich);
  HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  bool ResizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool fit);
  int ResizeTextMinSize() const { return minSize_; }
  void SetResizeTextMinSize(int size);
  int ResizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMaxSize(int size);

  // Width of the text on unbroken lines; height of its lines wrapped at the rectangle's width.
  virtual float PreferredWidth();
  virtual float PreferredHeight();
  // Called by layout passes before they read the preferred sizes.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}

  // The current layout, made now when it is out of date. Its quads' positions and colours may be
  // changed; UpdateVertexData() then draws them as they are.
  TextLayoutResult& TextInfo();
  void ForceMeshUpdate() { TextInfo(); }
  void UpdateVertexData() { SetVerticesDirty(); }

  std::shared_ptr<Material> MaterialForRendering() const override;
  void PopulateMesh(UIVertexList& list) override;
  bool VerticesStale() const override;
  void OnRectTransformDimensionsChange() override;

 protected:
  // The layout must be made again before the next draw.
  void SetLayoutDirty();

 private:
  friend void RegisterUiTypes();
  TextSettings Settings(float width, float height) const;
  std::shared_ptr<FontAsset> DrawnFont() const;
  template <typename T>
  void Change(T& field, const T& value);

  std::string text_;
  std::shared_ptr<FontAsset> font_;
  AssetRef<FontAsset> fontRef_;
  int fontSize_ = 14;
  FontStyle style_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool richText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;

  TextLayoutResult layout_;
  bool layoutDirty_ = true;
  Color layoutColor_;
  Vector2 layoutSize_;
  bool warnedSprites_ = false;
};

}  // namespace Engine
