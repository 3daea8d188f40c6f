/*
 * Merges the geometry of many mesh renderers into one mesh per layer, with a sub-mesh per distinct
 * material. Combine walks the hierarchy and feeds each usable renderer to the Batch of its layer,
 * which converts vertices to the root's space and sorts triangles by material. It then builds a
 * child object from each batch and finally switches the source renderers off.
 */
#include "engine/render/StaticBatching.h"

#include <map>
#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// Geometry gathered for one layer. `materials` and `triangles` run in parallel: entry s of both
// becomes sub-mesh s. The four vertex arrays keep equal lengths, as Add pushes to all of them for
// each vertex.
struct Batch {
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::vector<std::uint32_t>> triangles;  // per material
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;

  // Finds the material by pointer identity, or appends it with an empty triangle list. Two
  // separate materials with equal settings therefore get separate sub-meshes.
  std::size_t Slot(const std::shared_ptr<Material>& material) {
    for (std::size_t i = 0; i < materials.size(); ++i)
      if (materials[i] == material) return i;
    materials.push_back(material);
    triangles.emplace_back();
    return materials.size() - 1;
  }

  void Add(const Mesh& mesh, const std::vector<std::shared_ptr<Material>>& slots, const glm::mat4& toRoot) {
    // Must be taken before the vertices are appended. With 4 vertices already gathered, index 2 of
    // this mesh becomes 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: with x scaled by 2,
    // (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toRoot)));
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
      vertices.emplace_back(glm::vec3(toRoot * glm::vec4(mesh.Vertices()[i].Glm(), 1.0f)));
      // Meshes may lack normals, texture coordinates or colours. Defaults fill the gaps, so the
      // arrays stay aligned with the vertices of other meshes in the batch.
      const Vector3 n = i < mesh.Normals().size() ? mesh.Normals()[i] : Vector3::Back();
      normals.push_back(Vector3(normalMatrix * n.Glm()).Normalized());
      uv.push_back(i < mesh.Uv().size() ? mesh.Uv()[i] : Vector2::Zero());
      colors.push_back(i < mesh.Colors().size() ? mesh.Colors()[i] : Color{1, 1, 1, 1});
    }
    // Only sub-meshes that have a material slot are taken, and an empty slot adds no triangles.
    const int subMeshes = std::min<int>(mesh.SubMeshCount(), static_cast<int>(slots.size()));
    for (int s = 0; s < subMeshes; ++s) {
      const auto& material = slots[static_cast<std::size_t>(s)];
      if (!material) continue;
      std::vector<std::uint32_t>& into = triangles[Slot(material)];
      for (const std::uint32_t index : mesh.GetTriangles(s)) into.push_back(base + index);
    }
  }
};

}  // namespace

int StaticBatching::Combine(GameObject& root) {
  // Takes world space to the root's space: with the root at x = 10, a piece at world x = 12 lands
  // at x = 2.
  const glm::mat4 rootInverse = root.GetTransform().WorldToLocalMatrix();
  std::map<int, Batch> batches;  // by layer
  std::vector<MeshRenderer*> combined;
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    const Mesh* mesh = renderer->DrawMesh();
    const auto& materials = renderer->SharedMaterials();
    if (!renderer->IsActiveAndEnabled() || !mesh || mesh->VertexCount() == 0 || materials.empty()) continue;
    batches[renderer->GetGameObject().Layer()].Add(*mesh, materials,
                                                   rootInverse * renderer->GetTransform().LocalToWorldMatrix());
    combined.push_back(renderer);
  }
  for (auto& [layer, batch] : batches) {
    auto mesh = std::make_shared<Mesh>("Combined Mesh (root: " + root.Name() + ")");
    mesh->SetVertices(std::move(batch.vertices));
    mesh->SetNormals(std::move(batch.normals));
    mesh->SetUv(std::move(batch.uv));
    mesh->SetColors(std::move(batch.colors));
    // The count has to be set before the triangle lists are stored by sub-mesh index.
    mesh->SetSubMeshCount(static_cast<int>(batch.triangles.size()));
    for (std::size_t s = 0; s < batch.triangles.size(); ++s)
      mesh->SetTriangles(std::move(batch.triangles[s]), static_cast<int>(s));
    // Takes the mesh's name while `mesh` still holds it; the pointer is moved into the filter
    // below.
    GameObject& holder = GameObject::Create(mesh->Name());
    holder.SetLayer(layer);
    // The vertices are already in the root's space, so the holder must add no offset of its own
    // below the root.
    holder.GetTransform().SetParent(&root.GetTransform(), false);
    holder.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    holder.AddComponent<MeshRenderer>().SetSharedMaterials(std::move(batch.materials));
  }
  // Left on, the sources would be drawn a second time on top of the combined meshes.
  for (MeshRenderer* renderer : combined) renderer->SetEnabled(false);
  return static_cast<int>(combined.size());
}

}  // namespace Engine
