#pragma once
// Turns the frame's pointers (the mouse, fingers, scripted input alike) into pointer events:
//   went down:  down to the nearest down handler above the hit (else the press goes to the
//               nearest click handler); the nearest drag handler above the hit may drag;
//   held:       once it has moved past the drag threshold, a drag begins on the drag handler and,
//               when that is not what was pressed, the press is let go without a click; then a
//               drag event every frame;
//   went up:    up to the pressed object; a click when it is released over the pressed object
//               (its nearest click handler); the end of a drag.
// Enter and exit go to the nearest enter/exit handlers as the pointer moves over objects. An
// object destroyed mid-press gets nothing more.

#include <map>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class EventSystem;
struct PointerState;

class StandaloneInputModule final : public Component {
 public:
  StandaloneInputModule() = default;
  StandaloneInputModule(const StandaloneInputModule& other) : Component(other) {}

  // One frame of the pointers; called by the event system.
  void Process(EventSystem& system);

  // The state of a pointer seen by the module; null before it was seen.
  const PointerEventData* Pointer(int id) const;

  void OnDisable() override;

 private:
  void ProcessPointer(EventSystem& system, const PointerState& state);
  void Press(EventSystem& system, PointerEventData& data);
  void Release(PointerEventData& data);
  void MoveOver(PointerEventData& data);
  void Drag(EventSystem& system, PointerEventData& data);
  void Cancel(PointerEventData& data);

  std::map<int, PointerEventData> pointers_;
};

}  // namespace Engine
