#pragma once
// Draws a sprite as a flat picture in its object's XY plane, facing -Z (towards a camera that
// looks along +Z), sized by the sprite's pixels per unit and placed by its pivot. The colour
// tints it through the vertex colours, so renderers of one material may differ in colour; the
// sprite's texture is drawn in place of the material's. Without a material of its own it uses the
// shared "Sprites/Default" material. Without a sprite it draws nothing.

#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

class SpriteRenderer final : public Renderer {
 public:
  SpriteRenderer();
  SpriteRenderer(const SpriteRenderer& other);

  // The material every sprite renderer starts with.
  static const std::shared_ptr<Engine::Material>& DefaultMaterial();

  const std::shared_ptr<Engine::Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Engine::Sprite> sprite);
  Color GetColor() const { return color_; }
  void SetColor(const Color& color);
  // Mirrors the picture about its pivot.
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip);
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip);

  const Engine::Mesh* DrawMesh() const override;
  const Texture* DrawTexture() const override { return sprite_ ? sprite_->GetTexture().get() : nullptr; }

 private:
  void Rebuild() const;

  std::shared_ptr<Engine::Sprite> sprite_;
  Color color_{1, 1, 1, 1};
  bool flipX_ = false;
  bool flipY_ = false;
  mutable Engine::Mesh mesh_{"Sprite"};
  mutable bool stale_ = true;
};

}  // namespace Engine
