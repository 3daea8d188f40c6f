#pragma once
// A control the pointer works: interactable or not (also through the canvas groups above it),
// and a tint per state (normal, highlighted under the pointer, pressed, selected, disabled) that
// it gives its target graphic, the graphic on its own object unless another is set.

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Selectable() = default;
  Selectable(const Selectable& other);

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  // The graphic tinted; the one on its own object unless set.
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

  SelectionState CurrentSelectionState() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  // Subclasses that override these call the base version.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // Gives the target graphic the tint of the current state.
  void UpdateTint();

 private:
  friend void RegisterUiTypes();
  bool interactable_ = true;
  ColorBlock colors_;
  Handle<Graphic> targetGraphic_;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace Engine
