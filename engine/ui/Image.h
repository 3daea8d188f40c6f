#pragma once
// A picture on a rect transform: a colour over the whole rectangle, or a sprite (or a texture)
// stretched over it
// (simple), cut in nine with its borders kept unscaled (sliced), or filled by an amount from one
// side or around the centre (filled: horizontal, vertical or radial). The material's texture
// offset and scale apply, so a material copy of the image's own scrolls only this image.

#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/AssetRef.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// What an image draws from: a texture (none: white), the part of it in texture coordinates, and
// borders in pixels (left, bottom, right, top) that slicing keeps.
struct ImageSource {
  std::shared_ptr<Texture2D> texture;
  Rect uv{0, 0, 1, 1};
  Vector4 border;
  std::string name;
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
  // Horizontal: Left, Right; vertical: Bottom, Top; radial: Bottom, Right, Top, Left.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Image() = default;
  Image(const Image&) = default;

  // The sprite drawn; null draws the source (a plain colour when that has no texture).
  const std::shared_ptr<Engine::Sprite>& Sprite() const;
  void SetSprite(std::shared_ptr<Engine::Sprite> sprite);
  const ImageSource& Source() const { return source_; }
  void SetSource(ImageSource source);
  Image::Type GetType() const { return type_; }
  void SetType(Image::Type type);
  Image::FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(Image::FillMethod method);
  // Clamped to 0..1.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise);
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill);

  void PopulateMesh(UIVertexList& list) override;

 private:
  friend void RegisterUiTypes();
  void Simple(UIVertexList& list, const Rect& r, const Color& c) const;
  void Sliced(UIVertexList& list, const Rect& r, const Color& c);
  void FilledLinear(UIVertexList& list, const Rect& r, const Color& c) const;
  void FilledRadial(UIVertexList& list, const Rect& r, const Color& c) const;
  UIVertex At(const Rect& r, const Color& c, float x, float y) const;

  // The texture drawn from: the source's, else the one a scene file named.
  const std::shared_ptr<Texture2D>& DrawnTexture() const;

  // What is drawn from: the sprite set or named by a scene file, else the source.
  ImageSource Drawn() const;

  std::shared_ptr<Engine::Sprite> sprite_;
  AssetRef<Engine::Sprite> spriteRef_;
  ImageSource source_;
  AssetRef<Texture2D> textureRef_;
  ImageSource drawing_;  // what the current PopulateMesh draws from
  Image::Type type_ = Image::Type::Simple;
  Image::FillMethod fillMethod_ = Image::FillMethod::Radial360;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool warnedBorders_ = false;
};

}  // namespace Engine
