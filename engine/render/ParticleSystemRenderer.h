#pragma once
// Draws the particles of its object's ParticleSystem in one draw: each a square of its size
// turned to face the camera (billboard), or a copy of a mesh scaled by its size, in its colour
// (start colour times the colour over life) through the vertex colours. Without a material of
// its own it uses the shared "Particles/Alpha Blended" material.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Handle.h"

namespace Engine {

class ParticleSystem;

enum class ParticleSystemRenderMode { Billboard, Mesh };

class ParticleSystemRenderer final : public Renderer {
 public:
  ParticleSystemRenderer();
  ParticleSystemRenderer(const ParticleSystemRenderer& other);

  static const std::shared_ptr<Engine::Material>& DefaultMaterial();

  ParticleSystemRenderMode RenderMode() const { return mode_; }
  void SetRenderMode(ParticleSystemRenderMode mode) { mode_ = mode; }
  // The mesh each particle is drawn as in mesh mode.
  const std::shared_ptr<Engine::Mesh>& GetMesh() const { return particleMesh_; }
  void SetMesh(std::shared_ptr<Engine::Mesh> mesh) { particleMesh_ = std::move(mesh); }

  void PrepareFor(const Camera& camera) override;
  const Engine::Mesh* DrawMesh() const override { return drawable_ ? &mesh_ : nullptr; }

 private:
  ParticleSystem* System() const;

  ParticleSystemRenderMode mode_ = ParticleSystemRenderMode::Billboard;
  std::shared_ptr<Engine::Mesh> particleMesh_;
  mutable Handle<ParticleSystem> system_;
  Engine::Mesh mesh_{"Particles"};
  bool drawable_ = false;
};

}  // namespace Engine
