/*
 * Keeps a renderer's material slots and works out the world box of its mesh. Each slot has a flag
 * in owned_ telling whether its material already belongs to this renderer; the accessors that hand
 * out changeable materials copy a slot first when the flag is off. materials_ and owned_ must stay
 * the same length, so every setter updates both.
 */
#include "engine/render/Renderer.h"

#include <glm/mat4x4.hpp>

#include "engine/scene/Transform.h"

namespace Engine {

// Every slot starts as not owned, even where the original had its own copy, so the clone copies on
// first access. The bounds cache and the frame marks are not carried over.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      materials_(other.materials_),
      owned_(other.materials_.size(), false),
      shadowCasting_(other.shadowCasting_),
      receiveShadows_(other.receiveShadows_),
      sortingOrder_(other.sortingOrder_),
      facesCamera_(other.facesCamera_),
      worldSpace_(other.worldSpace_) {}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::SharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Engine::Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    materials_.front() = std::move(material);
    owned_.front() = false;
  }
}

// A null slot stays not owned. Once a slot is owned, later calls keep the same copy, so changes
// made to it persist.
void Renderer::OwnSlot(std::size_t slot) {
  if (owned_[slot] || !materials_[slot]) return;
  materials_[slot] = Engine::Material::CopyOf(*materials_[slot]);
  owned_[slot] = true;
}

Material* Renderer::Material() {
  if (materials_.empty()) return nullptr;
  OwnSlot(0);
  return materials_.front().get();
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
  for (std::size_t slot = 0; slot < materials_.size(); ++slot) OwnSlot(slot);
  return materials_;
}

// Slots are marked as owned at once, so Material() later returns the very objects passed in,
// without copying them.
void Renderer::SetMaterials(std::vector<std::shared_ptr<Engine::Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), true);
}

Bounds Renderer::Bounds() const {
  const Transform& t = GetTransform();
  const Engine::Mesh* mesh = DrawMesh();
  if (!mesh) return Engine::Bounds(t.Position(), Vector3::Zero());
  return TransformBounds(mesh->Bounds(), DrawsInWorldSpace() ? glm::mat4(1.0f) : t.DrawMatrix());
}

const Bounds& Renderer::WorldBounds(const Engine::Mesh& mesh, const glm::mat4& model) const {
  // Id and version together catch both a swapped mesh and one edited in place. There is a single
  // entry, so a call with another mesh or matrix overwrites the box returned before.
  if (cache_.meshId != mesh.Id() || cache_.meshVersion != mesh.Version() || cache_.model != model) {
    cache_.model = model;
    cache_.meshId = mesh.Id();
    cache_.meshVersion = mesh.Version();
    cache_.world = TransformBounds(mesh.Bounds(), model);
  }
  return cache_.world;
}

Bounds TransformBounds(const Engine::Bounds& local, const glm::mat4& matrix) {
  // Centre moved by the matrix, extents by the absolute value of its linear part.
  const glm::vec4 centre = matrix * glm::vec4(local.center.Glm(), 1.0f);
  const glm::vec3 e = local.extents.Glm();
  glm::vec3 extents(0);
  // The absolute values keep extents positive under rotation: a quarter turn about Z takes extents
  // (2, 1, 0) to (1, 2, 0), where signed terms would give x = -1.
  for (int axis = 0; axis < 3; ++axis)
    for (int column = 0; column < 3; ++column) extents[axis] += std::abs(matrix[column][axis]) * e[column];
  Engine::Bounds world;
  world.center = Vector3(glm::vec3(centre));
  world.extents = Vector3(extents);
  return world;
}

}  // namespace Engine
