/*
 * Finds the element's rectangle by casting its object's transform to RectTransform.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* UIBehaviour::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

}  // namespace Engine
