#include "engine/render/Shader.h"

#include <array>

namespace Engine {

namespace {

const std::array<Shader, 5>& All() {
  static const std::array<Shader, 5> shaders{
      Shader(ShaderKind::Lit, "Standard", kGeometryQueue),
      Shader(ShaderKind::Unlit, "Unlit", kGeometryQueue),
      Shader(ShaderKind::Sprite, "Sprites/Default", kTransparentQueue),
      Shader(ShaderKind::UI, "UI/Default", kTransparentQueue),
      Shader(ShaderKind::DistanceFieldText, "Text/Distance Field", kTransparentQueue),
  };
  return shaders;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : All())
    if (s.Name() == name) return &s;
  return nullptr;
}

const Shader& Shader::Of(ShaderKind kind) { return All()[static_cast<std::size_t>(kind)]; }

}  // namespace Engine
