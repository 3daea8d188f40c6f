/*
 * Keeps a shared list of enabled event systems and lets one of them drive the input module each
 * frame. OnEnable appends and OnDisable removes, so the list is in order of enabling, and Current
 * picks the first entry that is still usable.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/StandaloneInputModule.h"

namespace Engine {

namespace {

std::vector<Handle<EventSystem>>& EnabledSystems() {
  static std::vector<Handle<EventSystem>> systems;
  return systems;
}

}  // namespace

// A copy takes the drag threshold but starts with nothing selected.
EventSystem::EventSystem(const EventSystem& other) : Component(other), pixelDragThreshold_(other.pixelDragThreshold_) {}

EventSystem* EventSystem::Current() {
  auto& systems = EnabledSystems();
  std::erase_if(systems, [](const Handle<EventSystem>& h) { return !h.Get(); });
  for (const Handle<EventSystem>& h : systems)
    if (EventSystem* s = h.Get(); s && s->IsActiveAndEnabled() && !s->IsDestroyRequested()) return s;
  return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) { selected_ = selected; }

void EventSystem::OnEnable() { EnabledSystems().emplace_back(this); }

void EventSystem::OnDisable() {
  std::erase_if(EnabledSystems(), [this](const Handle<EventSystem>& h) { return h.Get() == this || !h.Get(); });
}

void EventSystem::Update() {
  // With several systems enabled, the others do nothing here, so pointer input is not processed
  // twice in a frame.
  if (Current() != this) return;
  Handle<EventSystem> self(this);
  if (auto* module = GetComponent<StandaloneInputModule>(); module && module->IsActiveAndEnabled())
    module->Process(*this);
}

}  // namespace Engine
