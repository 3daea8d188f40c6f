#pragma once
// Any texture on a rect transform, render textures included (a camera's picture), through a
// rectangle of texture coordinates.

#include <memory>

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/AssetRef.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Texture;

class RawImage final : public Graphic {
 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  // The texture set, else the one a scene file named.
  std::shared_ptr<Texture> GetTexture() const { return texture_ ? texture_ : textureRef_.Shared(); }
  void SetTexture(std::shared_ptr<Texture> texture);
  Rect UvRect() const { return uvRect_; }
  void SetUvRect(const Rect& uv);

  void PopulateMesh(UIVertexList& list) override;

 private:
  friend void RegisterUiTypes();
  std::shared_ptr<Texture> texture_;
  AssetRef<Texture2D> textureRef_;  // named by a scene file
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace Engine
