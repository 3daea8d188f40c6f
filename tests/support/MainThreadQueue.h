#pragma once
// Waiting for work that a worker hands back to the main thread: drains the framework's
// main-thread queue, as the scene host does once per frame, until a condition holds. Bounded, so
// that work which never comes back fails the test with its own message instead of hanging it.

#include <chrono>
#include <thread>

#include "framework/core/threads/ThreadUtility.h"

namespace Halvorn::Testing {

// Generous: the queue is normally answered within milliseconds, also under the sanitizers.
inline constexpr std::chrono::seconds kMainThreadWaitLimit{30};

// Runs the queued main-thread work until `done()` holds; false if it still does not after
// `limit`. Call it from the main thread.
template <class Done>
[[nodiscard]] bool DrainMainThreadQueueUntil(Done&& done,
                                             std::chrono::steady_clock::duration limit = kMainThreadWaitLimit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    Utility::ThreadUtility::InvokeAwaitingCallbacks();
    if (!done()) std::this_thread::yield();
  }
  return true;
}

}  // namespace Halvorn::Testing
