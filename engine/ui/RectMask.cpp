/*
 * Works out what the masks above an element leave visible and cuts triangle meshes to it. ClipFor
 * walks up the parents and intersects the bounds of the active masks' rectangles in canvas space;
 * Clip trims triangles against the four edges of such a rectangle. The two meet only in that
 * rectangle, so the mesh positions given to Clip must be in the space ClipFor was asked for.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t) {
  UIVertex v;
  v.position = a.position + (b.position - a.position) * t;
  v.uv = a.uv + (b.uv - a.uv) * t;
  v.color = Color{a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                  a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
  return v;
}

// One edge of the rectangle: keeps the side where `inside` holds.
template <typename Distance>
void ClipAgainst(std::vector<UIVertex>& polygon, Distance&& distance) {
  std::vector<UIVertex> out;
  out.reserve(polygon.size() + 2);
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const UIVertex& a = polygon[i];
    const UIVertex& b = polygon[(i + 1) % polygon.size()];
    const float da = distance(a), db = distance(b);
    if (da >= 0) out.push_back(a);
    // The signs differ here, so `da - db` cannot be zero. With da = 3 and db = -1 the cut lies at
    // t = 0.75 along the edge.
    if ((da >= 0) != (db >= 0)) out.push_back(Lerp(a, b, da / (da - db)));
  }
  polygon.swap(out);
}

bool Inside(const Vector3& p, const Rect& r) {
  return p.x >= r.XMin() && p.x <= r.XMax() && p.y >= r.YMin() && p.y <= r.YMax();
}

}  // namespace

// Starts at `rect` itself, so a mask on the element clips it too. `clip` is left untouched when
// the result is false.
bool RectMask::ClipFor(const RectTransform& rect, const glm::mat4& toCanvas, Rect& clip) {
  bool masked = false;
  glm::mat4 canvasFromWorld(1.0f);
  for (const Transform* t = &rect; t; t = t->Parent()) {
    const auto* mask = t->GetGameObject().GetComponent<RectMask>();
    const auto* maskRect = dynamic_cast<const RectTransform*>(t);
    if (!mask || !mask->IsActiveAndEnabled() || !maskRect) continue;
    if (!masked) canvasFromWorld = toCanvas * glm::inverse(rect.LocalToWorldMatrix());
    // A rotated mask clips to the axis-aligned box around its four corners.
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const Vector3& corner : maskRect->WorldCorners()) {
      const glm::vec4 p = canvasFromWorld * glm::vec4(corner.x, corner.y, corner.z, 1.0f);
      lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
      hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
    }
    Rect r = Rect::MinMaxRect(lo[0], lo[1], hi[0], hi[1]);
    // Disjoint masks give an empty rectangle, not an inverted one: with x spans 0..10 and 20..30
    // the left edge becomes 20 and the right edge max(20, 10) = 20.
    if (masked)
      r = Rect::MinMaxRect(std::max(r.XMin(), clip.XMin()), std::max(r.YMin(), clip.YMin()),
                           std::max(std::max(r.XMin(), clip.XMin()), std::min(r.XMax(), clip.XMax())),
                           std::max(std::max(r.YMin(), clip.YMin()), std::min(r.YMax(), clip.YMax())));
    clip = r;
    masked = true;
  }
  return masked;
}

void RectMask::Clip(std::vector<UIMeshPart>& parts, const Rect& clip) {
  for (UIMeshPart& part : parts) {
    // A part wholly inside keeps its shared vertices; a cut one gets separate vertices for each
    // triangle.
    if (std::all_of(part.vertices.begin(), part.vertices.end(),
                    [&](const UIVertex& v) { return Inside(v.position, clip); }))
      continue;
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UIVertex> polygon;
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      polygon = {part.vertices[part.indices[i]], part.vertices[part.indices[i + 1]],
                 part.vertices[part.indices[i + 2]]};
      ClipAgainst(polygon, [&](const UIVertex& v) { return v.position.x - clip.XMin(); });
      ClipAgainst(polygon, [&](const UIVertex& v) { return clip.XMax() - v.position.x; });
      ClipAgainst(polygon, [&](const UIVertex& v) { return v.position.y - clip.YMin(); });
      ClipAgainst(polygon, [&](const UIVertex& v) { return clip.YMax() - v.position.y; });
      if (polygon.size() < 3) continue;
      const auto first = static_cast<std::uint32_t>(vertices.size());
      vertices.insert(vertices.end(), polygon.begin(), polygon.end());
      // The cut polygon stays convex, so a fan from its first vertex fills it: five vertices give
      // 0-1-2, 0-2-3 and 0-3-4.
      for (std::uint32_t k = 1; k + 1 < polygon.size(); ++k)
        indices.insert(indices.end(), {first, first + k, first + k + 1});
    }
    part.vertices = std::move(vertices);
    part.indices = std::move(indices);
  }
}

}  // namespace Engine
