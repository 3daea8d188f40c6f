#pragma once
// The frame's input, as game code reads it. The main loop fills it at the start of every frame,
// before any fixed step or update runs; between frames it holds the last frame's state.
// Main thread only.

#include <span>

#include "engine/input/InputState.h"

namespace Engine {

class MainLoop;

class Input {
 public:
  static bool GetKey(KeyCode key) { return State().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
  static bool AnyKeyDown() { return State().AnyKeyDown(); }

  // Pointer 0 is the mouse or the first finger; further fingers count up from 1.
  static bool GetPointer(int id = 0) { return State().GetPointer(id); }
  static bool GetPointerDown(int id = 0) { return State().GetPointerDown(id); }
  static bool GetPointerUp(int id = 0) { return State().GetPointerUp(id); }
  // Last known position; the origin when the pointer was never seen.
  static ScreenPoint PointerPosition(int id = 0);
  static std::span<const PointerState> Pointers() { return State().Pointers(); }

  static const InputState& State() { return Mutable(); }
  // Forgets all input; for tests.
  static void Reset() { Mutable() = InputState{}; }

 private:
  friend class MainLoop;
  static InputState& Mutable();
};

}  // namespace Engine
