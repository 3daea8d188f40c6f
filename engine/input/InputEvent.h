#pragma once
// One raw input happening, as the window reports it or an input script replays it.
// Positions are in screen pixels with the origin at the bottom-left corner, y up.

#include "engine/input/KeyCode.h"

namespace Engine {

struct ScreenPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
  InputEventType type = InputEventType::PointerMove;
  int pointerId = 0;  // 0 is the mouse or the first finger
  ScreenPoint position;
  KeyCode key = KeyCode::None;

  static InputEvent Pointer(InputEventType type, int id, ScreenPoint position) {
    return {type, id, position, KeyCode::None};
  }
  static InputEvent Key(InputEventType type, KeyCode key) { return {type, 0, {}, key}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace Engine
