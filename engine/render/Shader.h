#pragma once
// The shaders a material can use: a fixed set, found by name. Each backend builds its own program
// for each kind; content that names a shader outside the set is refused where it is loaded.
//
//   Standard             lit by the directional light and the ambient colour, fogged
//   Unlit                colour times texture, fogged
//   Sprites/Default      colour times texture times vertex colour, alpha-blended, unlit
//   UI/Default           as the sprite shader, drawn by the UI canvases
//   Text/Distance Field  colour times vertex colour times the coverage read from a distance-field atlas
//   Particles/Additive   colour times texture times vertex colour, added to what is behind
//   Particles/Alpha Blended  the same, alpha-blended
//   Lines/Default        colour times texture times vertex colour, alpha-blended (lines, trails)

#include <string>
#include <string_view>

namespace Engine {

enum class ShaderKind { Lit, Unlit, Sprite, UI, DistanceFieldText, ParticleAdditive, ParticleAlpha, Line };

// Render queues: opaque work below kTransparentQueueStart draws front to back, the rest back to front.
inline constexpr int kGeometryQueue = 2000;
inline constexpr int kTransparentQueueStart = 2501;
inline constexpr int kTransparentQueue = 3000;

class Shader {
 public:
  // Null for a name outside the set.
  static const Shader* Find(std::string_view name);
  static const Shader& Of(ShaderKind kind);

  const std::string& Name() const { return name_; }
  ShaderKind Kind() const { return kind_; }
  // The queue of a material that does not set its own.
  int RenderQueue() const { return queue_; }

  Shader(ShaderKind kind, std::string name, int queue) : kind_(kind), name_(std::move(name)), queue_(queue) {}

 private:
  ShaderKind kind_;
  std::string name_;
  int queue_;
};

}  // namespace Engine
