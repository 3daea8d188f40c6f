#pragma once
// A root canvas's drawing: the graphics under it in hierarchy order, each with what it drew last
// (in the canvas's space, groups' alpha applied), and the one mesh made of them, a sub-mesh per
// run of consecutive parts that share material and texture. Each frame only the graphics whose
// vertices, transform (below the canvas) or rectangle changed are asked again; the mesh is
// rebuilt only when something changed. The hierarchy is walked again only after a change of it
// (an element enabled, disabled, moved to another parent or place, a group changed).
//
// The same list answers pointer hits: the topmost raycast target under a point.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Rect.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UIVertexList.h"

namespace Engine {

class Canvas;
class Graphic;
class Material;
class RectTransform;

class CanvasBatch {
 public:
  struct Entry {
    Handle<Graphic> graphic;
    RectTransform* rect = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
    std::uint64_t vertexVersion = 0;
    std::uint64_t transformStamp = 0;  // of the transforms between the graphic and the canvas
    std::uint64_t layoutStamp = 0;
    bool populated = false;
    std::vector<UIMeshPart> parts;  // in the canvas's space
    // Where the element is in the canvas's space, for hits, and the stamps it was taken at.
    std::uint64_t hitStamp = ~0ull;
    std::uint64_t hitLayoutStamp = ~0ull;
    Rect canvasRect;
    bool axisAligned = true;
    glm::mat4 canvasToLocal{1.0f};
  };

  explicit CanvasBatch(std::string name);
  ~CanvasBatch();

  // Something in some canvas hierarchy changed: every canvas walks its hierarchy again.
  static void HierarchyChanged();

  // Brings the list and the mesh up to date with the canvas's hierarchy.
  void Rebuild(Canvas& canvas);
  // Asks every graphic again at the next rebuild.
  void SetAllDirty() { allDirty_ = true; }

  const Mesh& GetMesh() const { return mesh_; }
  const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
  const std::vector<Entry>& Entries() const { return entries_; }
  // How many graphics were asked for their vertices in the last rebuild.
  std::size_t PopulatedLastRebuild() const { return populated_; }

  // The topmost graphic that takes the pointer at `canvasPoint` (in the canvas's space), walking
  // the current hierarchy; null when none does.
  Graphic* HitTop(Canvas& canvas, const Vector2& canvasPoint);

 private:
  void Gather(Canvas& canvas);
  void Populate(Entry& entry, const glm::mat4& toCanvas);
  void PlaceForHits(Entry& entry, const glm::mat4& toCanvas, std::uint64_t stamp);
  void BuildMesh();
  std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Material>& material,
                                        const std::shared_ptr<Texture>& texture);

  Mesh mesh_;
  std::vector<Entry> entries_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::map<std::pair<const Material*, const Texture*>, std::shared_ptr<Material>> derived_;
  std::uint64_t hierarchySeen_ = ~0ull;
  std::uint64_t hitsPlacedAt_ = ~0ull;
  bool allDirty_ = true;
  bool meshStale_ = true;
  std::size_t populated_ = 0;
  UIVertexList scratch_;
};

}  // namespace Engine
