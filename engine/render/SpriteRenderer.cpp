/*
 * Draws a sprite as a quad of four vertices and two triangles. The setters only mark the mesh
 * stale, and DrawMesh rebuilds it when next asked, so several changes in a row cost one rebuild.
 */
#include "engine/render/SpriteRenderer.h"

namespace Engine {

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultMaterial()); }

SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Renderer(other), sprite_(other.sprite_), color_(other.color_), flipX_(other.flipX_), flipY_(other.flipY_) {}

// One instance serves every sprite renderer that keeps the default, so a change made to it
// directly shows in all of them.
const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
  static const auto material = std::make_shared<Engine::Material>(*Shader::Find("Sprites/Default"), "Sprites-Default");
  return material;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
  sprite_ = std::move(sprite);
  stale_ = true;
}

void SpriteRenderer::SetColor(const Color& color) {
  color_ = color;
  stale_ = true;
}

void SpriteRenderer::SetFlipX(bool flip) {
  flipX_ = flip;
  stale_ = true;
}

void SpriteRenderer::SetFlipY(bool flip) {
  flipY_ = flip;
  stale_ = true;
}

const Mesh* SpriteRenderer::DrawMesh() const {
  // Tested before the rebuild, which reads sprite_ without checking it.
  if (!sprite_) return nullptr;
  if (stale_) Rebuild();
  return &mesh_;
}

void SpriteRenderer::Rebuild() const {
  stale_ = false;
  const Vector2 size = sprite_->Size();
  // Flipping mirrors the pivot with the picture, so the pivot stays where the object is.
  const float px = flipX_ ? 1 - sprite_->Pivot().x : sprite_->Pivot().x;
  const float py = flipY_ ? 1 - sprite_->Pivot().y : sprite_->Pivot().y;
  // With width 4 and pivot x 0.25 the quad spans -1..3; flipped, px is 0.75 and it spans -3..1.
  const float left = -px * size.x, right = left + size.x;
  const float bottom = -py * size.y, top = bottom + size.y;
  const Rect uv = sprite_->UvRect();
  float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  // Swapping the texture coordinates rather than the corners keeps the winding, so a flipped
  // sprite still faces front.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  mesh_.Clear();
  // Lower left, lower right, upper left, upper right: the texture coordinates and the triangle
  // indices below rely on this order.
  mesh_.SetVertices({{left, bottom, 0}, {right, bottom, 0}, {left, top, 0}, {right, top, 0}});
  mesh_.SetNormals(std::vector<Vector3>(4, Vector3::Back()));
  mesh_.SetUv({{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}});
  mesh_.SetColors(std::vector<Color>(4, color_));
  // Clockwise as seen from -Z, the engine's front faces.
  mesh_.SetTriangles({0, 2, 1, 2, 3, 1});
}

}  // namespace Engine
