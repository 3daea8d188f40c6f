/*
 * Collects vertices and indices into parts; every add goes to the last part, so BeginPart decides
 * which material and texture the following shapes use.
 */
#include "engine/ui/UIVertexList.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace Engine {

void UIVertexList::BeginPart(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture) {
  parts_.push_back({std::move(material), std::move(texture), {}, {}});
}

UIMeshPart& UIVertexList::Current() {
  // Adding without a BeginPart opens a part with null material and texture.
  if (parts_.empty()) parts_.emplace_back();
  return parts_.back();
}

std::uint32_t UIVertexList::AddVertex(const UIVertex& vertex) {
  UIMeshPart& part = Current();
  part.vertices.push_back(vertex);
  // The index counts from the start of the current part, so it means nothing after another
  // BeginPart.
  return static_cast<std::uint32_t>(part.vertices.size() - 1);
}

void UIVertexList::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  UIMeshPart& part = Current();
  part.indices.insert(part.indices.end(), {a, b, c});
}

void UIVertexList::AddQuad(const UIVertex& lowerLeft, const UIVertex& upperLeft, const UIVertex& upperRight,
                           const UIVertex& lowerRight) {
  const std::uint32_t a = AddVertex(lowerLeft);
  AddVertex(upperLeft);
  AddVertex(upperRight);
  AddVertex(lowerRight);
  // The first quad of a part gives 0, 1, 2 and 2, 3, 0: both clockwise, sharing the diagonal from
  // lower left to upper right.
  AddTriangle(a, a + 1, a + 2);
  AddTriangle(a + 2, a + 3, a);
}

void UIVertexList::AddRect(const Rect& r, const Rect& u, const Color& c) {
  AddQuad({{r.x, r.y, 0}, {u.x, u.y}, c}, {{r.x, r.y + r.height, 0}, {u.x, u.y + u.height}, c},
          {{r.x + r.width, r.y + r.height, 0}, {u.x + u.width, u.y + u.height}, c},
          {{r.x + r.width, r.y, 0}, {u.x + u.width, u.y}, c});
}

std::size_t UIVertexList::VertexCount() const {
  std::size_t count = 0;
  for (const UIMeshPart& part : parts_) count += part.vertices.size();
  return count;
}

}  // namespace Engine
