/*
 * Keeps the single InputState behind Input's static calls, created on first use.
 */
#include "engine/input/Input.h"

namespace Engine {

InputState& Input::Mutable() {
  static InputState state;
  return state;
}

ScreenPoint Input::PointerPosition(int id) {
  const PointerState* p = State().Pointer(id);
  return p ? p->position : ScreenPoint{};
}

}  // namespace Engine
