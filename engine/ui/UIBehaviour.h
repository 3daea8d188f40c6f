#pragma once
// Base of the user-interface components: the notices the UI system sends to the components of an
// element, besides the engine's callbacks.

#include "engine/scene/Component.h"

namespace Engine {

class RectTransform;

class UIBehaviour : public Component {
 public:
  // The element's rectangle changed size or place (from the RectTransforms slot).
  virtual void OnRectTransformDimensionsChange() {}

  // The element's rect transform; null on an object whose transform is a plain one.
  RectTransform* GetRectTransform() const;

 protected:
  UIBehaviour() = default;
  UIBehaviour(const UIBehaviour&) = default;
};

}  // namespace Engine
