/*
 * Keeps two pointer flags, pressed and hovered, and derives a state from them, the interactable
 * flags and the event system's selection whenever a tint is needed. The state itself is not
 * stored, so the pointer handlers, the interactable and colour setters and the per-frame update
 * all end in UpdateTint, which works it out again and gives the target graphic its colour.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

// The pointer flags are left out, so a copy made mid-press starts neither pressed nor hovered.
Selectable::Selectable(const Selectable& other)
    : UIBehaviour(other),
      interactable_(other.interactable_),
      colors_(other.colors_),
      targetGraphic_(other.targetGraphic_) {}

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::Of(GetGameObject()).interactable; }

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  UpdateTint();
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* target = targetGraphic_.Get()) return target;
  return GetComponent<Graphic>();
}

// The order of the tests is the priority. A press dragged off the control stops looking pressed
// and falls through to selected or normal; it looks pressed again if the pointer returns before
// the release.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_ && hovered_) return SelectionState::Pressed;
  const EventSystem* events = EventSystem::Current();
  if (events && events->CurrentSelectedGameObject() == &GetGameObject()) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateTint() {
  Graphic* target = TargetGraphic();
  if (!target || target->IsDestroyRequested()) return;
  Color tint = colors_.normalColor;
  switch (CurrentSelectionState()) {
    case SelectionState::Normal:
      tint = colors_.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      break;
  }
  // The multiplier scales alpha too, and only the top is capped: 0.78 at 1.5 gives 1.17, passed on
  // as 1.
  const float m = colors_.colorMultiplier;
  target->SetTint(
      {std::min(tint.r * m, 1.0f), std::min(tint.g * m, 1.0f), std::min(tint.b * m, 1.0f), std::min(tint.a * m, 1.0f)});
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  pressed_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
  pressed_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
  hovered_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
  hovered_ = false;
  UpdateTint();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  // Left set, these could make a control disabled mid-press come back looking pressed.
  pressed_ = false;
  hovered_ = false;
  UpdateTint();
}

// Groups above may change without telling: the state is looked at again every frame.
void Selectable::Update() { UpdateTint(); }

}  // namespace Engine
