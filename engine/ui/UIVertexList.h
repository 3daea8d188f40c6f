#pragma once
// What a graphic draws, in its own rect transform's space: parts of triangles, each with the
// material and texture it is drawn with. A graphic fills it in PopulateMesh; the canvas batches
// consecutive parts of the same material and texture into one draw.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Material;
class Texture;

struct UIVertex {
  Vector3 position;
  Vector2 uv;  // 0..1, v up
  Color color;
};

struct UIMeshPart {
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture> texture;  // null: white
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, clockwise as seen on screen
};

class UIVertexList {
 public:
  // Starts a part; the following vertices and triangles belong to it.
  void BeginPart(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture);
  std::uint32_t AddVertex(const UIVertex& vertex);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Four corners lower-left, upper-left, upper-right, lower-right as two triangles.
  void AddQuad(const UIVertex& lowerLeft, const UIVertex& upperLeft, const UIVertex& upperRight,
               const UIVertex& lowerRight);

  // A rectangle as a quad, its corners given the matching corners of `uv`.
  void AddRect(const Rect& rect, const Rect& uv, const Color& color);

  void Clear() { parts_.clear(); }
  const std::vector<UIMeshPart>& Parts() const { return parts_; }
  std::vector<UIMeshPart>& Parts() { return parts_; }
  std::size_t VertexCount() const;

 private:
  UIMeshPart& Current();
  std::vector<UIMeshPart> parts_;
};

}  // namespace Engine
