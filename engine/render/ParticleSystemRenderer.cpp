/*
 * Turns the living particles into one mesh, rebuilt for each camera passed to PrepareFor. Each
 * particle becomes a quad facing the camera or a copy of the particle mesh, with its size and
 * colour over life already worked into the vertices. These are in world space, which is why the
 * constructor sets the renderer to draw there. drawable_ records whether the last call produced
 * anything to draw.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <cmath>
#include <numbers>

#include <glm/vec4.hpp>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"

namespace Engine {

ParticleSystemRenderer::ParticleSystemRenderer() {
  SetSharedMaterial(DefaultMaterial());
  SetFacesCamera(true);
  SetDrawsInWorldSpace(true);
}

// The found system is not copied, so a clone looks up the one on its own object.
ParticleSystemRenderer::ParticleSystemRenderer(const ParticleSystemRenderer& other)
    : Renderer(other), mode_(other.mode_), particleMesh_(other.particleMesh_) {}

const std::shared_ptr<Material>& ParticleSystemRenderer::DefaultMaterial() {
  // Made on the first call and then shared by all renderers that keep the default, so changing it
  // changes them all. The shader must exist, as the result of Find is dereferenced.
  static const auto material =
      std::make_shared<Engine::Material>(*Shader::Find("Particles/Alpha Blended"), "Default-Particle");
  return material;
}

ParticleSystem* ParticleSystemRenderer::System() const {
  ParticleSystem* system = system_.Get();
  if (!system) {
    system = GetComponent<ParticleSystem>();
    system_ = system;
  }
  return system;
}

void ParticleSystemRenderer::PrepareFor(const Camera& camera) {
  const ParticleSystem* system = System();
  const std::size_t count = system ? static_cast<std::size_t>(system->ParticleCount()) : 0;
  const bool asMesh = mode_ == ParticleSystemRenderMode::Mesh;
  // Mesh mode also needs a particle mesh with triangles. Returning early leaves the old contents
  // of mesh_ in place, so drawable_ has to be checked before using it.
  drawable_ = count > 0 && (!asMesh || (particleMesh_ && particleMesh_->TriangleIndexCount() > 0));
  if (!drawable_) return;
  const ParticleSystem::Arrays& live = system->Live();
  const bool local = system->Main().simulationSpace == ParticleSystemSimulationSpace::Local;
  const glm::mat4 toWorld = GetTransform().DrawMatrix();
  const Vector3 right = camera.GetTransform().Right(), up = camera.GetTransform().Up();
  const Vector3 towardCamera = camera.GetTransform().Forward() * -1.0f;
  const auto& sizeModule = system->SizeOverLifetime();
  const auto& colorModule = system->ColorOverLifetime();

  const std::size_t perParticle = asMesh ? particleMesh_->VertexCount() : 4;
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(count * perParticle);
  normals.reserve(count * perParticle);
  uv.reserve(count * perParticle);
  colors.reserve(count * perParticle);
  for (std::size_t i = 0; i < count; ++i) {
    // Runs from 0 at birth towards 1 at death, the range over which the size and colour curves are
    // read.
    const float t = 1 - live.life[i] / live.startLife[i];
    const float r = live.random[i];
    const float size = live.startSize[i] * (sizeModule.enabled ? sizeModule.size.Evaluate(t, r) : 1.0f);
    Color color = live.startColor[i];
    if (colorModule.enabled) {
      const Color over = colorModule.color.Evaluate(t, r);
      color = {color.r * over.r, color.g * over.g, color.b * over.b, color.a * over.a};
    }
    // Only the centre goes through the object's matrix, so the object's scale spreads local
    // particles apart without enlarging them.
    const Vector3 centre =
        local ? Vector3(glm::vec3(toWorld * glm::vec4(live.position[i].Glm(), 1.0f))) : live.position[i];
    const float turn = live.rotation[i] * std::numbers::pi_v<float> / 180;
    const float c = std::cos(turn), s = std::sin(turn);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    if (asMesh) {
      for (std::size_t v = 0; v < particleMesh_->VertexCount(); ++v) {
        const Vector3 p = particleMesh_->Vertices()[v] * size;
        vertices.push_back(centre + Vector3(p.x * c - p.y * s, p.x * s + p.y * c, p.z));
        normals.push_back(v < particleMesh_->Normals().size() ? particleMesh_->Normals()[v] : towardCamera);
        uv.push_back(v < particleMesh_->Uv().size() ? particleMesh_->Uv()[v] : Vector2::Zero());
        colors.push_back(color);
      }
      // The indices count from the particle mesh's own first vertex, so they are shifted to where
      // this copy begins.
      for (const std::uint32_t index : particleMesh_->Triangles()) triangles.push_back(base + index);
      continue;
    }
    // Turned about the view axis; corners lower-left, lower-right, upper-left, upper-right.
    const Vector3 across = (right * c + up * s) * (size * 0.5f);
    // Half the size to each side of the centre. Unturned, across follows the camera's right and
    // along its up; at 90 degrees across points up and along points left.
    const Vector3 along = (up * c - right * s) * (size * 0.5f);
    vertices.insert(vertices.end(), {centre - across - along, centre + across - along, centre - across + along,
                                     centre + across + along});
    uv.insert(uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    for (int k = 0; k < 4; ++k) {
      normals.push_back(towardCamera);
      colors.push_back(color);
    }
    // Clockwise as the camera sees it, the engine's front faces.
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
  }
  mesh_.Clear();
  // Vertices go in first, as the other data describes them. The first setter to return false ends
  // the chain and leaves nothing to draw.
  drawable_ = mesh_.SetVertices(std::move(vertices)) && mesh_.SetNormals(std::move(normals)) &&
              mesh_.SetUv(std::move(uv)) && mesh_.SetColors(std::move(colors)) &&
              mesh_.SetTriangles(std::move(triangles));
}

}  // namespace Engine
