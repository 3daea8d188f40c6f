#pragma once
// The input of one frame: which keys and pointers are held, and which went down or up during the
// frame. The window and input scripts both feed it raw events, so a scripted run and a player
// drive the same code.

#include <bitset>
#include <span>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace Engine {

struct PointerState {
  int id = 0;
  ScreenPoint position;   // last known, also while not pressed (mouse hover)
  bool held = false;      // pressed after this frame's events
  bool wentDown = false;  // pressed during this frame
  bool wentUp = false;    // released during this frame
  bool moved = false;     // moved during this frame
};

class InputState {
 public:
  // Starts a frame: the went-down, went-up and moved flags clear; held keys and pointers stay.
  void BeginFrame();
  void Apply(const InputEvent& event);
  // Releases everything at once, without went-up flags (for a lost focus or a test).
  void Clear();

  bool GetKey(KeyCode key) const { return held_.test(Index(key)); }
  bool GetKeyDown(KeyCode key) const { return down_.test(Index(key)); }
  bool GetKeyUp(KeyCode key) const { return up_.test(Index(key)); }
  bool AnyKeyDown() const { return down_.any(); }

  // Null for a pointer never seen.
  const PointerState* Pointer(int id) const;
  bool GetPointer(int id) const;
  bool GetPointerDown(int id) const;
  bool GetPointerUp(int id) const;
  // Every pointer seen so far, pressed or not, in order of first appearance.
  std::span<const PointerState> Pointers() const { return pointers_; }

 private:
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  PointerState& Track(int id);

  std::bitset<kKeyCodeCount> held_, down_, up_;
  std::vector<PointerState> pointers_;
};

}  // namespace Engine
