#pragma once
// A picture cut from a texture: its rectangle in texture pixels (from the lower-left corner, as
// texture coordinates run), the pivot it is placed by (0..1 over the rectangle, 0.5 0.5 the
// centre), borders in pixels (left, bottom, right, top) that nine-slice drawing keeps unscaled,
// and pixels per unit, which give its size in metres. Immutable once made, so renderers and
// images may share one.

#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace Engine {

class Sprite {
 public:
  // Null, with `error` saying why, for a missing texture, a rectangle not inside it or without
  // area, a pivot or pixels-per-unit that is not finite (or not above 0), or negative borders.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                        float pixelsPerUnit, const Vector4& border, std::string name,
                                        std::string& error);
  // The whole texture, pivot in the centre, 100 pixels per unit.
  static std::shared_ptr<Sprite> WholeTexture(std::shared_ptr<Texture2D> texture, std::string name);

  const std::string& Name() const { return name_; }
  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  const Engine::Rect& Rect() const { return rect_; }
  const Vector2& Pivot() const { return pivot_; }
  // left, bottom, right, top in pixels.
  const Vector4& Border() const { return border_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }

  // Size in metres: the rectangle over pixels per unit.
  Vector2 Size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // The rectangle in texture coordinates, 0..1 each way.
  Engine::Rect UvRect() const;
  // Whether the borders fit inside the rectangle (left + right within its width, bottom + top
  // within its height); a sliced drawing of a sprite whose borders do not fit falls back to plain.
  bool BordersFit() const;

 private:
  Sprite() = default;

  std::string name_;
  std::shared_ptr<Texture2D> texture_;
  Engine::Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  Vector4 border_;
  float pixelsPerUnit_ = 100;
};

}  // namespace Engine
