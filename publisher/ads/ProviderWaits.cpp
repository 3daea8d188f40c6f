/*
 * Each coroutine suspends once, keeping its by-value callable in its own frame, then runs it on
 * resumption.
 */
#include "publisher/ads/ProviderWaits.h"

namespace Tarnwick::HyperCasual::ProviderWaits {

Engine::Routine AfterFrame(std::function<void()> call) {
  co_yield nullptr;
  call();
}

Engine::Routine AfterSecondsRealtime(float seconds, std::function<void()> call) {
  co_yield Engine::WaitForSecondsRealtime{seconds};
  call();
}

}  // namespace Tarnwick::HyperCasual::ProviderWaits
