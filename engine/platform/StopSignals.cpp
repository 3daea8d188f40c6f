/*
 * Carries a stop signal from an asynchronous handler to the polled loop. The handler reads its
 * flags to choose between ending the process and raising a count. PollEvents then reports a quit
 * for as long as that count is nonzero.
 */
#include "engine/platform/StopSignals.h"

#include <csignal>

namespace Engine {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t deferred = 0;
volatile std::sig_atomic_t stopSignals = 0;

extern "C" void OnStopSignal(int signal) {
  if (deferred == 0 || stopSignals > 0) {
    // Nothing to save yet, or asked twice: the signal's own ending, once this handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  stopSignals = stopSignals + 1;
}

}  // namespace

void StopSignals::Install() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Blocking all four during the handler keeps one stop signal from interrupting another's test
  // and count.
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void StopSignals::DeferToOrderlyQuit() { deferred = 1; }

bool StopSignals::StopRequested() { return stopSignals > 0; }

void StopSignalHost::PollEvents(PlatformEvents& events) {
  if (inner_) inner_->PollEvents(events);
  if (StopSignals::StopRequested()) events.quitRequested = true;
}

void StopSignalHost::Render() {
  if (inner_) inner_->Render();
}

}  // namespace Engine
