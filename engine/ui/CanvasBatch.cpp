/*
 * Turns the graphics under a root canvas into one mesh and finds the graphic under a point. Gather
 * lists the graphics in drawing order, Rebuild asks the changed ones for their vertices, and
 * BuildMesh joins the stored parts into sub-meshes with matching materials. HitTop walks the same
 * list backwards and may run before Rebuild, so either of them gathers when the shared hierarchy
 * version has moved on. Version numbers and stamps in each entry decide what can be kept.
 */
#include "engine/ui/CanvasBatch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/vec4.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// One counter for all canvases. It starts at 0 while a batch's hierarchySeen_ starts at the
// largest value, so a new batch gathers on first use.
std::uint64_t& HierarchyVersion() {
  static std::uint64_t version = 0;
  return version;
}

// The latest change of the transforms from `t` up to the canvas (the canvas's own excluded: a
// camera canvas following its camera leaves its elements' canvas-space vertices as they are).
std::uint64_t StampBelow(const Transform& t, const Transform& canvas) {
  std::uint64_t stamp = 0;
  for (const Transform* p = &t; p && p != &canvas; p = p->Parent()) stamp = std::max(stamp, p->ChangeStamp());
  return stamp;
}

// The chain is collected from the element upwards and multiplied from the outermost down: an
// element E in a panel P gives P * E, so a point goes through E's matrix first.
glm::mat4 ToCanvas(const Transform& t, const Transform& canvas) {
  glm::mat4 m(1.0f);
  std::vector<const Transform*> chain;
  for (const Transform* p = &t; p && p != &canvas; p = p->Parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * (*it)->LocalMatrix();
  return m;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

CanvasBatch::CanvasBatch(std::string name) : mesh_(std::move(name)) {}
CanvasBatch::~CanvasBatch() = default;

// Only counts; the walk waits for the next Rebuild or HitTop, so many changes in between cost one
// walk per canvas.
void CanvasBatch::HierarchyChanged() { ++HierarchyVersion(); }

// Entries of graphics that are still present are carried over with their parts and stamps, so a
// change of the hierarchy does not by itself ask every graphic again.
void CanvasBatch::Gather(Canvas& canvas) {
  std::unordered_map<const Graphic*, std::size_t> previous;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (const Graphic* g = entries_[i].graphic.Get()) previous.emplace(g, i);
  std::vector<Entry> gathered;
  gathered.reserve(entries_.size());
  // Depth first, parents before children, siblings in order: the drawing order.
  std::vector<const Transform*> stack{&canvas.GetTransform()};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    const GameObject& object = t->GetGameObject();
    // Leaving here skips the whole subtree, since the children are pushed only at the end of the
    // loop.
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) continue;
    // A nested canvas switched off hides what is under it.
    if (const Canvas* nested = object.GetComponent<Canvas>(); nested && nested != &canvas && !nested->Enabled())
      continue;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (!graphic->Enabled() || graphic->IsDestroyRequested()) continue;
      auto* rect = dynamic_cast<RectTransform*>(&graphic->GetTransform());
      if (!rect) continue;
      const CanvasGroup::Combined groups = CanvasGroup::Of(object);
      Entry entry;
      if (auto found = previous.find(graphic); found != previous.end()) entry = std::move(entries_[found->second]);
      entry.graphic = graphic;
      entry.rect = rect;
      // Populate multiplies the alpha into the stored vertices, so a new group alpha needs fresh
      // ones.
      if (entry.alpha != groups.alpha) entry.populated = false;
      entry.alpha = groups.alpha;
      entry.blocksRaycasts = groups.blocksRaycasts;
      gathered.push_back(std::move(entry));
    }
    // Pushed last to first, so the first child is popped, and drawn, first.
    for (int i = t->ChildCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  entries_ = std::move(gathered);
  // New entries have no place yet even when no transform moved, so HitTop must look at them again.
  // The mesh is stale too, because an element removed or reordered leaves no other trace in the
  // entries.
  hitsPlacedAt_ = ~0ull;
  meshStale_ = true;
}

// Replaces the entry's parts with what the graphic draws now, moved into the canvas's space, faded
// and clipped. The caller records the transform stamp.
void CanvasBatch::Populate(Entry& entry, const glm::mat4& toCanvas) {
  Graphic& graphic = *entry.graphic.Get();
  scratch_.Clear();
  graphic.PopulateMesh(scratch_);
  entry.parts = std::move(scratch_.Parts());
  scratch_.Parts().clear();
  bool finite = true;
  for (UIMeshPart& part : entry.parts)
    for (UIVertex& v : part.vertices) {
      const glm::vec4 p = toCanvas * glm::vec4(v.position.Glm(), 1.0f);
      v.position = {p.x, p.y, p.z};
      v.color.a *= entry.alpha;
      finite = finite && Finite(v.position) && std::isfinite(v.uv.x) && std::isfinite(v.uv.y);
    }
  // One bad vertex drops the whole element. The versions below are still recorded, so the warning
  // comes once per change and not every frame.
  if (!finite) {
    Diagnostics::Warning("UI element '" + graphic.Name() + "' has a position that is not a number; it is not drawn");
    entry.parts.clear();
  }
  // Clipping comes after the transform, because the clip rectangle is in the canvas's space as
  // well.
  if (Rect clip; finite && RectMask::ClipFor(*entry.rect, toCanvas, clip)) RectMask::Clip(entry.parts, clip);
  entry.vertexVersion = graphic.VertexVersion();
  entry.layoutStamp = entry.rect->LayoutStamp();
  entry.populated = true;
  ++populated_;
}

// Stores the box around the four transformed corners: a 100 x 50 element turned by 45 degrees gets
// a box about 106 units wide and high. HitTop uses it as a quick first test.
void CanvasBatch::PlaceForHits(Entry& entry, const glm::mat4& toCanvas, std::uint64_t stamp) {
  const auto corners = entry.rect->LocalCorners();
  Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (const Vector3& c : corners) {
    const glm::vec4 p = toCanvas * glm::vec4(c.Glm(), 1.0f);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  entry.canvasRect = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
  // Without rotation or skew in the plane the box is the element itself, and HitTop can skip the
  // exact test.
  entry.axisAligned = std::fabs(toCanvas[0][1]) < 1e-6f && std::fabs(toCanvas[1][0]) < 1e-6f;
  entry.canvasToLocal = glm::inverse(toCanvas);
  entry.hitStamp = stamp;
  entry.hitLayoutStamp = entry.rect->LayoutStamp();
}

void CanvasBatch::Rebuild(Canvas& canvas) {
  populated_ = 0;
  if (hierarchySeen_ != HierarchyVersion()) {
    hierarchySeen_ = HierarchyVersion();
    Gather(canvas);
  }
  // HitTop may have gathered since the last rebuild; the flag carries that change over to here.
  bool changed = meshStale_;
  const Transform& root = canvas.GetTransform();
  for (Entry& entry : entries_) {
    Graphic* graphic = entry.graphic.Get();
    // A graphic destroyed since the last walk loses its parts once; after that they are empty and
    // cause no further mesh builds.
    if (!graphic || graphic->IsDestroyRequested()) {
      if (!entry.parts.empty()) changed = true;
      entry.parts.clear();
      continue;
    }
    const std::uint64_t stamp = StampBelow(*entry.rect, root);
    // Each condition guards one source of change: the graphic's own vertices, a transform below
    // the canvas, the rectangle's layout, or a request to redo everything.
    if (entry.populated && !allDirty_ && entry.vertexVersion == graphic->VertexVersion() &&
        entry.transformStamp == stamp && entry.layoutStamp == entry.rect->LayoutStamp() && !graphic->VerticesStale())
      continue;
    const glm::mat4 toCanvas = ToCanvas(*entry.rect, root);
    Populate(entry, toCanvas);
    PlaceForHits(entry, toCanvas, stamp);
    entry.transformStamp = stamp;
    changed = true;
  }
  allDirty_ = false;
  meshStale_ = false;
  if (changed) BuildMesh();
  // Materials follow their originals' settings (colour, offset, scale) every frame.
  for (const auto& [key, copy] : derived_) {
    // BuildMesh has already dropped the copies that no part uses, so the originals behind the raw
    // pointers are still held by the entries' parts.
    const Material& original = *key.first;
    copy->SetColor(original.GetColor());
    copy->SetMainTextureOffset(original.MainTextureOffset());
    copy->SetMainTextureScale(original.MainTextureScale());
    copy->SetBlend(original.Blend());
    copy->SetShader(original.Shader());
  }
}

// The texture is a setting of the material, so each pair of material and differing texture needs a
// copy. Without a texture, or with the material's own, the original serves.
std::shared_ptr<Material> CanvasBatch::MaterialFor(const std::shared_ptr<Material>& material,
                                                   const std::shared_ptr<Texture>& texture) {
  if (!texture || material->MainTexture() == texture) return material;
  auto& copy = derived_[{material.get(), texture.get()}];
  if (!copy) {
    copy = Material::CopyOf(*material);
    copy->SetName(material->Name() + " (" + texture->Name() + ")");
    copy->SetMainTexture(texture);
  }
  return copy;
}

void CanvasBatch::BuildMesh() {
  std::vector<Vector3> positions;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<std::uint32_t>> batches;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::pair<const Material*, const Texture*>> keys;
  // Copies kept by the materials still in use; the others go.
  std::map<std::pair<const Material*, const Texture*>, std::shared_ptr<Material>> used;
  for (const Entry& entry : entries_) {
    if (!entry.graphic.Get()) continue;
    for (const UIMeshPart& part : entry.parts) {
      if (part.indices.empty() || !part.material) continue;
      const std::pair<const Material*, const Texture*> key{part.material.get(), part.texture.get()};
      // Only neighbours are merged. Keys A, A, B, A make three sub-meshes; joining the last A to
      // the first would draw it beneath B.
      if (keys.empty() || keys.back() != key) {
        keys.push_back(key);
        std::shared_ptr<Material> drawn = MaterialFor(part.material, part.texture);
        if (drawn != part.material) used[key] = drawn;
        materials.push_back(std::move(drawn));
        batches.emplace_back();
      }
      // Indices count from the part's first vertex: after 8 earlier vertices, index 2 becomes 10.
      const auto base = static_cast<std::uint32_t>(positions.size());
      for (const UIVertex& v : part.vertices) {
        positions.push_back(v.position);
        uv.push_back(v.uv);
        colors.push_back(v.color);
      }
      std::vector<std::uint32_t>& indices = batches.back();
      for (std::uint32_t i : part.indices)
        if (i < part.vertices.size()) indices.push_back(base + i);
    }
  }
  derived_ = std::move(used);
  mesh_.Clear();
  mesh_.SetVertices(std::move(positions));
  mesh_.SetUv(std::move(uv));
  mesh_.SetColors(std::move(colors));
  mesh_.SetSubMeshCount(static_cast<int>(batches.size()));
  for (std::size_t b = 0; b < batches.size(); ++b) mesh_.SetTriangles(std::move(batches[b]), static_cast<int>(b));
  // Material i belongs to sub-mesh i, as both lists grew in the same step.
  materials_ = std::move(materials);
}

Graphic* CanvasBatch::HitTop(Canvas& canvas, const Vector2& canvasPoint) {
  if (hierarchySeen_ != HierarchyVersion()) {
    hierarchySeen_ = HierarchyVersion();
    Gather(canvas);
  }
  // Elements moved since their places were taken: take them again (only when some transform moved).
  if (hitsPlacedAt_ != Transform::LatestChangeStamp()) {
    const Transform& root = canvas.GetTransform();
    for (Entry& entry : entries_) {
      if (!entry.graphic.Get()) continue;
      const std::uint64_t stamp = StampBelow(*entry.rect, root);
      if (stamp != entry.hitStamp || entry.hitLayoutStamp != entry.rect->LayoutStamp())
        PlaceForHits(entry, ToCanvas(*entry.rect, root), stamp);
    }
    hitsPlacedAt_ = Transform::LatestChangeStamp();
  }
  // Backwards through the drawing order, so what was drawn last is asked first.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const Entry& entry = *it;
    if (!entry.blocksRaycasts || !entry.canvasRect.Contains(canvasPoint)) continue;
    if (Rect clip; RectMask::ClipFor(*entry.rect, ToCanvas(*entry.rect, canvas.GetTransform()), clip) &&
                   !clip.Contains(canvasPoint))
      continue;
    Graphic* graphic = entry.graphic.Get();
    if (!graphic || !graphic->RaycastTarget() || graphic->IsDestroyRequested() || !graphic->IsActiveAndEnabled())
      continue;
    const glm::vec4 local = entry.canvasToLocal * glm::vec4(canvasPoint.x, canvasPoint.y, 0, 1);
    // A rotated element does not fill its box, so the point is tested again in the element's own
    // space.
    if (!entry.axisAligned && !entry.rect->Rect().Contains({local.x, local.y})) continue;
    // A graphic may refuse the point, and the search then goes on to what lies below it.
    if (graphic->IsRaycastLocationValid({local.x, local.y})) return graphic;
  }
  return nullptr;
}

}  // namespace Engine
