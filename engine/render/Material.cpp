#include "engine/render/Material.h"

namespace Engine {

Material::Material(const Engine::Shader& shader, std::string name)
    : shader_(&shader),
      name_(std::move(name)),
      blend_(shader.Kind() == ShaderKind::Lit || shader.Kind() == ShaderKind::Unlit ? BlendMode::Opaque
                                                                                    : BlendMode::Alpha) {}

std::shared_ptr<Material> Material::CopyOf(const Material& other) {
  auto copy = std::make_shared<Material>(other);
  copy->name_ = other.name_ + " (Instance)";
  return copy;
}

}  // namespace Engine
