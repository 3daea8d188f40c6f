/*
 * Holds the fixed table of shaders, built on first use and kept until the program ends, so the
 * pointers and references handed out stay valid.
 */
#include "engine/render/Shader.h"

#include <array>

namespace Engine {

namespace {

// Entries must stand in the order of ShaderKind, because Of() uses the kind's value as the index:
// Lit is 0, Line is 7.
const std::array<Shader, 8>& All() {
  static const std::array<Shader, 8> shaders{
      Shader(ShaderKind::Lit, "Standard", kGeometryQueue),
      Shader(ShaderKind::Unlit, "Unlit", kGeometryQueue),
      Shader(ShaderKind::Sprite, "Sprites/Default", kTransparentQueue),
      Shader(ShaderKind::UI, "UI/Default", kTransparentQueue),
      Shader(ShaderKind::DistanceFieldText, "Text/Distance Field", kTransparentQueue),
      Shader(ShaderKind::ParticleAdditive, "Particles/Additive", kTransparentQueue),
      Shader(ShaderKind::ParticleAlpha, "Particles/Alpha Blended", kTransparentQueue),
      Shader(ShaderKind::Line, "Lines/Default", kTransparentQueue),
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
