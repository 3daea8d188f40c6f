/*
 * Folds raw events into what is held now and what changed during this frame. BeginFrame must run
 * before a frame's events are applied, since it drops the previous frame's changes while keeping
 * held keys, held pointers and positions. Apply then sets the changes, and the getters only read
 * them.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace Engine {

void InputState::BeginFrame() {
  down_.reset();
  up_.reset();
  for (PointerState& p : pointers_) p.wentDown = p.wentUp = p.moved = false;
}

// Lets go of everything without marking a release, so no key or pointer reports going up. Pointers
// stay listed with their last position.
void InputState::Clear() {
  held_.reset();
  down_.reset();
  up_.reset();
  for (PointerState& p : pointers_) p.held = p.wentDown = p.wentUp = p.moved = false;
}

// Adds an unseen id to the list. The reference may become invalid when another new id is added.
PointerState& InputState::Track(int id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const PointerState& p) { return p.id == id; });
  if (it != pointers_.end()) return *it;
  PointerState fresh;
  fresh.id = id;
  pointers_.push_back(fresh);
  return pointers_.back();
}

void InputState::Apply(const InputEvent& event) {
  switch (event.type) {
    case InputEventType::KeyDown:
      if (event.key == KeyCode::None || GetKey(event.key)) return;  // repeats are not new presses
      held_.set(Index(event.key));
      // Held and changed are separate sets, so a key pressed and released within one frame still
      // reports both down and up, though it is no longer held.
      down_.set(Index(event.key));
      return;
    case InputEventType::KeyUp:
      if (event.key == KeyCode::None || !GetKey(event.key)) return;
      held_.reset(Index(event.key));
      up_.set(Index(event.key));
      return;
    case InputEventType::PointerDown: {
      PointerState& p = Track(event.pointerId);
      // A second down for a held pointer updates its position but is no new press.
      if (!p.held) p.wentDown = true;
      p.position = event.position;
      p.held = true;
      return;
    }
    case InputEventType::PointerMove: {
      PointerState& p = Track(event.pointerId);
      // Once set, this lasts for the frame: moving away and back again still counts as moved.
      p.moved = p.moved || p.position != event.position;
      p.position = event.position;
      return;
    }
    case InputEventType::PointerUp: {
      PointerState& p = Track(event.pointerId);
      p.moved = p.moved || p.position != event.position;
      p.position = event.position;
      // Must look at held before it is cleared below; an up without a press is not reported as a
      // release.
      if (p.held) p.wentUp = true;
      p.held = false;
      return;
    }
  }
}

const PointerState* InputState::Pointer(int id) const {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const PointerState& p) { return p.id == id; });
  // Null for an id never seen, which the getters below turn into false.
  return it == pointers_.end() ? nullptr : &*it;
}

bool InputState::GetPointer(int id) const {
  const PointerState* p = Pointer(id);
  return p && p->held;
}
bool InputState::GetPointerDown(int id) const {
  const PointerState* p = Pointer(id);
  return p && p->wentDown;
}
bool InputState::GetPointerUp(int id) const {
  const PointerState* p = Pointer(id);
  return p && p->wentUp;
}

}  // namespace Engine
