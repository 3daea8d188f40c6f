#include "engine/ui/Button.h"

#include "engine/scene/Handle.h"

namespace Engine {

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // A handler may destroy the button: the bindings run only while it lives.
  Handle<Button> self(this);
  onClick.Raise();
  if (self.Get() && !IsDestroyRequested()) onClickBindings_.Invoke();
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) { Press(); }

}  // namespace Engine
