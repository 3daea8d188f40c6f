#pragma once
// Lets the pointer reach the graphics of the canvas on its object: the UI system's raycast asks
// only canvases with an enabled raycaster.

#include "engine/ui/UIBehaviour.h"

namespace Engine {

class GraphicRaycaster final : public UIBehaviour {
 public:
  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster&) = default;
};

}  // namespace Engine
