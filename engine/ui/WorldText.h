#pragma once
// A text in the 3D scene: laid out by the engine's text layout and drawn by the cameras as a
// renderer with the font's distance-field material, facing along the object's forward axis. Its
// size in the world is its font size in pixels times its character size in metres per pixel;
// the anchor says which point of the text block stands at the object's position.

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/resources/AssetRef.h"
#include "engine/text/FontAsset.h"
#include "engine/text/TextLayout.h"

namespace Engine {

class WorldText final : public Renderer {
 public:
  WorldText() = default;
  WorldText(const WorldText& other);

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  std::shared_ptr<FontAsset> Font() const;
  void SetFont(std::shared_ptr<FontAsset> font);
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  float CharacterSize() const { return characterSize_; }
  void SetCharacterSize(float metresPerPixel);
  Color GetColor() const { return color_; }
  void SetColor(const Color& color);
  TextAnchor Anchor() const { return anchor_; }
  void SetAnchor(TextAnchor anchor);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool RichText() const { return richText_; }
  void SetRichText(bool rich);

  // The mesh, made again first when the text or the font's atlas changed.
  const Mesh* DrawMesh() const override;
  void Awake() override;

 private:
  friend void RegisterUiTypes();
  void Changed() { dirty_ = true; }
  void Rebuild() const;
  // The font set or named, else the built-in one.
  std::shared_ptr<FontAsset> DrawnFont() const;

  std::string text_;
  std::shared_ptr<FontAsset> font_;
  AssetRef<FontAsset> fontRef_;
  int fontSize_ = 32;
  float characterSize_ = 0.01f;
  Color color_{1, 1, 1, 1};
  TextAnchor anchor_ = TextAnchor::MiddleCenter;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool richText_ = true;

  mutable Mesh mesh_{"WorldText"};
  mutable bool dirty_ = true;
  mutable std::uint64_t atlasVersion_ = ~0ull;
};

}  // namespace Engine
