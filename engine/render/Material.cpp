/*
 * Picks a new material's blending from its shader's kind and makes renamed copies of materials.
 */
#include "engine/render/Material.h"

namespace Engine {

namespace {

BlendMode DefaultBlend(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit:
    case ShaderKind::Unlit:
      return BlendMode::Opaque;
    case ShaderKind::ParticleAdditive:
      return BlendMode::Additive;
    default:
      return BlendMode::Alpha;
  }
}

}  // namespace

// The blend is chosen once, here; SetShader leaves it alone. The shader is not owned and must
// outlive the material.
Material::Material(const Engine::Shader& shader, std::string name)
    : shader_(&shader), name_(std::move(name)), blend_(DefaultBlend(shader.Kind())) {}

std::shared_ptr<Material> Material::CopyOf(const Material& other) {
  auto copy = std::make_shared<Material>(other);
  copy->name_ = other.name_ + " (Instance)";
  return copy;
}

}  // namespace Engine
