#pragma once
// Something the cameras draw: a mesh (from the kind of renderer) with one material per sub-mesh.
// Materials are shared; Material() and Materials() replace them with copies of this renderer's
// own on first access, so changing those leaves every other user of the shared ones alone.
// The render system lists enabled renderers of active objects; nothing walks the scenes.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera;

// Kept as data: every quality level draws without shadows.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
 public:
  const std::vector<std::shared_ptr<Engine::Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials);
  // The first material; null without one.
  std::shared_ptr<Engine::Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Engine::Material> material);
  // This renderer's own copy of its first material; null without one.
  Engine::Material* Material();
  // This renderer's own copies of all its materials.
  const std::vector<std::shared_ptr<Engine::Material>>& Materials();
  void SetMaterials(std::vector<std::shared_ptr<Engine::Material>> materials);

  ShadowCastingMode ShadowCasting() const { return shadowCasting_; }
  void SetShadowCasting(ShadowCastingMode mode) { shadowCasting_ = mode; }
  bool ReceiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }

  // Within one queue, renderers of a higher order draw later.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // The mesh to draw, in the object's space; null draws nothing.
  virtual const Engine::Mesh* DrawMesh() const = 0;
  // Whether `camera` draws it at all (its culling mask aside); a UI canvas is drawn only by its own camera.
  virtual bool DrawnBy(const Camera& /*camera*/) const { return true; }
  // The texture drawn in place of the materials' main textures (a sprite's); null keeps theirs.
  virtual const Texture* DrawTexture() const { return nullptr; }
  // Renderers whose geometry turns to the camera (lines, trails, billboards) rebuild it here,
  // before each camera's pass looks at them; called only for those that FacesCamera().
  virtual void PrepareFor(const Camera& /*camera*/) {}
  bool FacesCamera() const { return facesCamera_; }
  // For camera-facing renderers: whether in `frame` some camera's mask had it and every such
  // camera's view left it out (particle systems pause off screen by this).
  bool WasLeftOutIn(std::int64_t frame) const { return consideredFrame_ == frame && seenFrame_ != frame; }
  void MarkConsidered(std::int64_t frame) { consideredFrame_ = frame; }
  void MarkSeen(std::int64_t frame) { seenFrame_ = frame; }
  // Whether DrawMesh() is in world space (drawn without the object's matrix).
  bool DrawsInWorldSpace() const { return worldSpace_; }
  // The world-space box around the drawn mesh; empty at the object's position without a mesh.
  Engine::Bounds Bounds() const;
  // The world box of `mesh` under `model`, kept while neither changes (the render system asks
  // each frame); the matrix stays in place until the next call.
  const Engine::Bounds& WorldBounds(const Engine::Mesh& mesh, const glm::mat4& model) const;
  const glm::mat4& CachedModel() const { return cache_.model; }

 protected:
  Renderer() = default;
  void SetFacesCamera(bool faces) { facesCamera_ = faces; }
  void SetDrawsInWorldSpace(bool world) { worldSpace_ = world; }
  // A clone shares the materials, the copies of the original too; its own come on first access.
  Renderer(const Renderer& other);

 private:
  void OwnSlot(std::size_t slot);

  struct WorldCache {
    glm::mat4 model{0.0f};
    std::uint64_t meshId = 0;
    std::uint64_t meshVersion = ~0ull;
    Engine::Bounds world;
  };

  std::vector<std::shared_ptr<Engine::Material>> materials_;
  std::vector<bool> owned_;  // per slot: a copy made for this renderer
  ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
  bool receiveShadows_ = true;
  int sortingOrder_ = 0;
  bool facesCamera_ = false;
  bool worldSpace_ = false;
  std::int64_t consideredFrame_ = -1;
  std::int64_t seenFrame_ = -1;
  mutable WorldCache cache_;
};

// The world box of a local box under a matrix: the box around its eight transformed corners.
Engine::Bounds TransformBounds(const Engine::Bounds& local, const glm::mat4& matrix);

}  // namespace Engine
