/*
 * Builds sprites from checked input and derives their texture coordinates. Create tests everything
 * before it makes the object, so the later divisions by texture size and pixels per unit never
 * meet a zero taken from the input.
 */
#include "engine/render/Sprite.h"

#include <cmath>

namespace Engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Engine::Rect& rect,
                                       const Vector2& pivot, float pixelsPerUnit, const Vector4& border,
                                       std::string name, std::string& error) {
  const std::string who = "sprite '" + name + "'";
  if (!texture) {
    error = who + " has no texture";
    return nullptr;
  }
  // Finiteness is tested first because every comparison with NaN is false, so NaN would slip
  // through the range tests. Touching the far edge is allowed: on a texture 64 wide, x 32 with
  // width 32 passes and width 33 does not.
  if (!Finite(rect.x) || !Finite(rect.y) || !Finite(rect.width) || !Finite(rect.height) || rect.width <= 0 ||
      rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > static_cast<float>(texture->Width()) ||
      rect.y + rect.height > static_cast<float>(texture->Height())) {
    error = who + ": its rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
            std::to_string(rect.width) + " x " + std::to_string(rect.height) + ") is not an area inside its " +
            std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) + " texture";
    return nullptr;
  }
  if (!Finite(pivot.x) || !Finite(pivot.y)) {
    error = who + ": its pivot must be finite";
    return nullptr;
  }
  if (!Finite(pixelsPerUnit) || pixelsPerUnit <= 0) {
    error = who + ": pixels per unit must be a finite number above 0";
    return nullptr;
  }
  if (!Finite(border.x) || !Finite(border.y) || !Finite(border.z) || !Finite(border.w) || border.x < 0 ||
      border.y < 0 || border.z < 0 || border.w < 0) {
    error = who + ": its borders must be finite and not negative";
    return nullptr;
  }
  // The constructor is private, which std::make_shared could not reach, hence the plain new.
  std::shared_ptr<Sprite> sprite(new Sprite());
  sprite->name_ = std::move(name);
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  sprite->border_ = border;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::WholeTexture(std::shared_ptr<Texture2D> texture, std::string name) {
  std::string error;
  // The size is read before the texture is moved into Create, so the caller must pass a texture.
  // One without area gives a null sprite.
  const Engine::Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
  return Create(std::move(texture), rect, {0.5f, 0.5f}, 100, {}, std::move(name), error);
}

// On a 256x128 texture, the rectangle (64, 32, 64, 64) gives (0.25, 0.25, 0.25, 0.5).
Engine::Rect Sprite::UvRect() const {
  const auto w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

// Create accepts borders wider than the rectangle, so sliced drawing has to ask here. Borders that
// just meet still fit: 5 + 5 in a width of 10.
bool Sprite::BordersFit() const {
  return border_.x + border_.z <= rect_.width && border_.y + border_.w <= rect_.height;
}

}  // namespace Engine
