#include "engine/platform/StopSignals.h"

#include <csignal>
#include <cstdlib>

namespace Engine {
namespace {

volatile std::sig_atomic_t stopSignals = 0;

extern "C" void OnStopSignal(int signal) {
  if (stopSignals > 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  stopSignals = stopSignals + 1;
}

}  // namespace

StopSignalHost::StopSignalHost(IPlatformHost* inner) : inner_(inner) {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

void StopSignalHost::PollEvents(PlatformEvents& events) {
  if (inner_) inner_->PollEvents(events);
  if (StopRequested()) events.quitRequested = true;
}

void StopSignalHost::Render() {
  if (inner_) inner_->Render();
}

bool StopSignalHost::StopRequested() { return stopSignals > 0; }

}  // namespace Engine
