#pragma once
// What the main loop needs from the platform it runs on: the events since the last frame, and a
// place to show the frame. A headless run has no host.

#include <vector>

#include "engine/input/InputEvent.h"

namespace Engine {

enum class ApplicationNoticeKind { Pause, Focus };

// An application state change the platform reported: paused (minimized, sent to the background)
// or resumed; focus gained or lost.
struct ApplicationNotice {
  ApplicationNoticeKind kind = ApplicationNoticeKind::Pause;
  bool value = false;  // paused / has focus
  friend bool operator==(const ApplicationNotice&, const ApplicationNotice&) = default;
};

struct PlatformEvents {
  std::vector<InputEvent> input;           // in the order they happened
  std::vector<ApplicationNotice> notices;  // in the order they happened
  bool quitRequested = false;              // the window was closed or the process asked to stop

  void Clear() {
    input.clear();
    notices.clear();
    quitRequested = false;
  }
};

class IPlatformHost {
 public:
  virtual ~IPlatformHost() = default;
  // Appends what happened since the last call.
  virtual void PollEvents(PlatformEvents& events) = 0;
  // Shows the frame the render phase drew: last in the frame.
  virtual void Render() = 0;
};

}  // namespace Engine
