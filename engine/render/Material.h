#pragma once
// How a surface is drawn: a shader of the fixed set, a colour, a main texture with its offset and
// scale, the blending and the queue. Materials are shared between renderers; a renderer asked
// for its own material gets a copy (see Renderer).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  explicit Material(const Engine::Shader& shader, std::string name = {});
  // A copy of another material, named "<name> (Instance)".
  static std::shared_ptr<Material> CopyOf(const Material& other);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const Engine::Shader& Shader() const { return *shader_; }
  void SetShader(const Engine::Shader& shader) { shader_ = &shader; }

  Color GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
  void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }
  Vector2 MainTextureOffset() const { return offset_; }
  void SetMainTextureOffset(const Vector2& offset) { offset_ = offset; }
  Vector2 MainTextureScale() const { return scale_; }
  void SetMainTextureScale(const Vector2& scale) { scale_ = scale; }

  // Opaque by default for lit and unlit shaders, additive for additive particles, alpha for the others.
  BlendMode Blend() const { return blend_; }
  void SetBlend(BlendMode blend) { blend_ = blend; }
  // The shader's queue unless set; -1 goes back to the shader's.
  int RenderQueue() const { return queue_ >= 0 ? queue_ : shader_->RenderQueue(); }
  void SetRenderQueue(int queue) { queue_ = queue; }
  bool IsTransparent() const { return RenderQueue() >= kTransparentQueueStart; }

 private:
  const Engine::Shader* shader_;
  std::string name_;
  Color color_{1, 1, 1, 1};
  std::shared_ptr<Texture> mainTexture_;
  Vector2 offset_{0, 0};
  Vector2 scale_{1, 1};
  BlendMode blend_;
  int queue_ = -1;
};

}  // namespace Engine
