/*
 * Each frame Process walks the input's pointers and updates one PointerEventData per pointer id,
 * kept in a map between frames. ProcessPointer raycasts once, then runs press, enter and exit,
 * drag and release in that order, all working on that record and passing it to the handlers.
 * Handlers can destroy objects, so targets are looked up again through Alive between events.
 * Disabling the module cancels what is in progress and forgets the pointers.
 */
#include "engine/ui/StandaloneInputModule.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {

// An object already marked for destruction counts as gone even while its handle still resolves.
GameObject* Alive(const Handle<GameObject>& handle) {
  GameObject* object = handle.Get();
  return object && !object->IsDestroyRequested() ? object : nullptr;
}

GameObject* HitAt(const Vector2& position) {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return nullptr;
  const UiHit hit = ui->Raycast(position);
  return hit.graphic ? &hit.graphic->GetGameObject() : nullptr;
}

}  // namespace

const PointerEventData* StandaloneInputModule::Pointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

void StandaloneInputModule::Process(EventSystem& system) {
  // Handles are taken up front because handlers run inside the loop; the check below touches the
  // reference only after its handle has resolved.
  Handle<StandaloneInputModule> self(this);
  Handle<EventSystem> events(&system);
  for (const PointerState& state : Input::Pointers()) {
    // A handler may have destroyed the event system or this module.
    if (!self.Get() || IsDestroyRequested() || !events.Get() || system.IsDestroyRequested()) return;
    ProcessPointer(system, state);
  }
}

void StandaloneInputModule::ProcessPointer(EventSystem& system, const PointerState& state) {
  PointerEventData& data = pointers_[state.id];
  data.pointerId = state.id;
  const Vector2 position{state.position.x, state.position.y};
  // No motion is reported for a pointer that is not held; moving a held one from (10, 10) to (13,
  // 14) gives (3, 4).
  data.delta = data.held || state.wentDown ? position - data.position : Vector2{};
  data.position = position;
  data.pointerCurrentRaycast = HitAt(position);
  if (state.wentDown) {
    data.delta = {};
    Press(system, data);
  }
  MoveOver(data);
  if (data.held) Drag(system, data);
  // The second test ends a press whose release was not reported as such. A pointer that goes down
  // and up within one frame gets both Press and Release in this one call.
  if (state.wentUp || (data.held && !state.held)) Release(data);
}

void StandaloneInputModule::Press(EventSystem& system, PointerEventData& data) {
  data.held = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.eligibleForClick = true;
  data.dragging = false;
  // Set before the down handlers run, so one of them can switch the threshold off for this press.
  data.useDragThreshold = true;
  GameObject* hit = Alive(data.pointerCurrentRaycast);
  // What is pressed becomes the selection; pressing elsewhere clears it.
  GameObject* selectable = ExecuteEvents::GetEventHandler<Selectable>(hit);
  if (selectable != system.CurrentSelectedGameObject()) system.SetSelectedGameObject(selectable);
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no down handler, the click handler still has to be recorded, or Release would have
  // nothing to click.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  data.pointerPress = pressed;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

void StandaloneInputModule::Drag(EventSystem& system, PointerEventData& data) {
  GameObject* dragged = Alive(data.pointerDrag);
  if (!dragged) return;
  if (!data.dragging) {
    const float threshold = static_cast<float>(system.PixelDragThreshold());
    // Squares are compared, which needs no root: with a threshold of 10, moving by (6, 8) gives
    // 100 and starts the drag, while (5, 8) gives 89 and does not.
    if (data.useDragThreshold && (data.position - data.pressPosition).SqrMagnitude() < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(dragged, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    // A drag by something else than what was pressed lets the press go, without a click.
    if (GameObject* pressed = Alive(data.pointerPress); pressed && pressed != dragged) {
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
    }
  }
  if (data.delta.SqrMagnitude() > 0)
    ExecuteEvents::Execute<IDragHandler>(Alive(data.pointerDrag), [&](IDragHandler& h) { h.OnDrag(data); });
}

void StandaloneInputModule::Release(PointerEventData& data) {
  GameObject* pressed = Alive(data.pointerPress);
  if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* clickedOver = ExecuteEvents::GetEventHandler<IPointerClickHandler>(Alive(data.pointerCurrentRaycast));
  // The up handler may have destroyed the object, so it is looked up again before the click.
  pressed = Alive(data.pointerPress);
  if (pressed && data.eligibleForClick && pressed == clickedOver) {
    const auto now = static_cast<float>(Time::UnscaledTime());
    // The count and time outlive the release, so quick clicks add up: a click at 5.2 after one at
    // 5.0 raises the count, one at 5.6 starts again at 1.
    data.clickCount = now - data.clickTime < 0.3f ? data.clickCount + 1 : 1;
    data.clickTime = now;
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(Alive(data.pointerDrag), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.held = false;
  data.dragging = false;
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.pointerPressRaycast = nullptr;
}

void StandaloneInputModule::MoveOver(PointerEventData& data) {
  GameObject* over = ExecuteEvents::GetEventHandler<IPointerEnterHandler>(Alive(data.pointerCurrentRaycast));
  GameObject* before = Alive(data.pointerEnter);
  if (over == before) return;
  if (before)
    ExecuteEvents::Execute<IPointerExitHandler>(before, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  data.pointerEnter = over;
  if (Alive(data.pointerEnter))
    ExecuteEvents::Execute<IPointerEnterHandler>(over, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Ends a pointer without a click: up, end of drag, exit, then a blank record that keeps only its
// id.
void StandaloneInputModule::Cancel(PointerEventData& data) {
  if (GameObject* pressed = Alive(data.pointerPress))
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(Alive(data.pointerDrag), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  if (GameObject* over = Alive(data.pointerEnter))
    ExecuteEvents::Execute<IPointerExitHandler>(over, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  const int id = data.pointerId;
  data = PointerEventData();
  data.pointerId = id;
}

void StandaloneInputModule::OnDisable() {
  for (auto& [id, data] : pointers_) Cancel(data);
  pointers_.clear();
}

}  // namespace Engine
