#pragma once
// Clips what the element and everything under it draw to the element's rectangle, and lets the
// pointer hit them only inside it. Nested masks clip to where they overlap.

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Rect.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIVertexList.h"

namespace Engine {

class RectMask : public UIBehaviour {
 public:
  RectMask() = default;
  RectMask(const RectMask&) = default;

  // The rectangle that clips `rect`, in the space `toCanvas` takes `rect`'s space to; false when
  // no enabled mask is above it.
  static bool ClipFor(const RectTransform& rect, const glm::mat4& toCanvas, Rect& clip);
  // Cuts the triangles of `parts` (positions in the clip rectangle's space) to the rectangle,
  // their texture coordinates and colours following the cut.
  static void Clip(std::vector<UIMeshPart>& parts, const Rect& clip);
};

}  // namespace Engine
