#pragma once
// A selectable that raises onClick when it is clicked while interactable. Scene files bind the
// click to registered methods through the "onClick" field; code connects to the event.

#include "engine/core/Event.h"
#include "engine/scene/EventBindings.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button final : public Selectable, public IPointerClickHandler {
 public:
  Button() = default;
  Button(const Button& other) : Selectable(other), onClickBindings_(other.onClickBindings_) {}

  Event<Button> onClick;

  // Clicks it as the pointer would, when it is active and interactable.
  void Press();
  const EventBindings& OnClickBindings() const { return onClickBindings_; }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  friend void RegisterUiTypes();
  EventBindings onClickBindings_;
};

}  // namespace Engine
