#pragma once
// The pointer's way into the user interface: the first enabled event system of the loaded
// scenes runs its input module every frame (in its Update), which finds the topmost raycast
// target under each pointer through the UI system and sends the pointer events. It also keeps
// the selected object. Switching the component off stops all of it.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Engine {

class GameObject;

class EventSystem final : public Component {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other);

  // The first enabled event system; null when there is none.
  static EventSystem* Current();

  // Pixels a pressed pointer moves before a press under a drag handler becomes a drag.
  int PixelDragThreshold() const { return pixelDragThreshold_; }
  void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels < 0 ? 0 : pixels; }

  GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* selected);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int pixelDragThreshold_ = 10;
  Handle<GameObject> selected_;
};

}  // namespace Engine
