#pragma once
// Turns SIGINT and SIGTERM into an orderly quit: the loop ends after its current frame and the
// frame system hears ApplicationQuit, as when the window is closed.

#include "engine/loop/PlatformHost.h"

namespace Engine {

// Wraps another host (or none, headless) and adds a quit request once a stop signal arrived.
class StopSignalHost final : public IPlatformHost {
 public:
  // Installs the signal handlers; a second stop signal ends the process at once.
  explicit StopSignalHost(IPlatformHost* inner);

  void PollEvents(PlatformEvents& events) override;
  void Render() override;

  static bool StopRequested();

 private:
  IPlatformHost* inner_;
};

}  // namespace Engine
