#pragma once
// Input replayed at given frames, for headless runs and tests. The loop applies a frame's events
// after the window's, in script order.
//
// Text form, one event per line; "#" starts a comment; frames count from 1 (Time::FrameCount()):
//   <frame> down <pointer> <x> <y>
//   <frame> move <pointer> <x> <y>
//   <frame> up <pointer> <x> <y>
//   <frame> key-down <key>        key names as KeyCodeFromName reads them ("back" is Escape)
//   <frame> key-up <key>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace Engine {

struct ScriptedInputEvent {
  std::int64_t frame = 1;
  InputEvent event;
  friend bool operator==(const ScriptedInputEvent&, const ScriptedInputEvent&) = default;
};

class InputScript {
 public:
  InputScript() = default;
  explicit InputScript(std::vector<ScriptedInputEvent> events);

  // Keeps the events ordered by frame; events of one frame stay in the order added.
  void Add(std::int64_t frame, InputEvent event);
  std::span<const ScriptedInputEvent> EventsAt(std::int64_t frame) const;
  std::span<const ScriptedInputEvent> Events() const { return events_; }
  bool Empty() const { return events_.empty(); }

  // On a malformed line: empty, and `error` names the line and what is wrong with it.
  static std::optional<InputScript> Parse(std::string_view text, std::string& error);

 private:
  std::vector<ScriptedInputEvent> events_;
};

}  // namespace Engine
