#pragma once
// How the process meets the signals that ask it to stop (SIGTERM, SIGINT, SIGHUP, SIGQUIT). Until
// the run has something to save they end it at once; once the run defers them, the first asks for
// an orderly quit (the loop ends after its current frame, the frame system hears ApplicationQuit,
// the run saves as when the window is closed) and a second ends the process at once. SIGPIPE is
// ignored, so output that nobody reads any more never ends the run.

#include "engine/loop/PlatformHost.h"

namespace Engine {

class StopSignals {
 public:
  // Installs the handlers; the program calls it first thing.
  static void Install();
  // From now on a stop signal asks for an orderly quit.
  static void DeferToOrderlyQuit();
  static bool StopRequested();
};

// Wraps another host (or none, headless) and adds a quit request once a stop signal arrived.
class StopSignalHost final : public IPlatformHost {
 public:
  explicit StopSignalHost(IPlatformHost* inner) : inner_(inner) {}

  void PollEvents(PlatformEvents& events) override;
  void Render() override;

 private:
  IPlatformHost* inner_;
};

}  // namespace Engine
