/*
 * Plays house ads to a timetable instead of drawing them. Both show calls go through Start, which
 * logs the creative and runs Present as a routine on the scene host; Present then calls the
 * handlers as frames or seconds pass. HideBanner has nothing to undo, because a banner's routine
 * ends as soon as it has reported shown.
 */
#include "publisher/house/HeadlessHouseAdPresenter.h"

#include <algorithm>
#include <string>

#include "engine/scene/Routine.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"

namespace Tarnwick::HyperCasual::House {
namespace {

Engine::Routine Present(HouseAdHandlers handlers, bool closes, bool rewarded, int frames, float seconds) {
  // Waiting a frame first keeps shown from being called inside the show call itself.
  co_yield Engine::NextFrame{};
  if (handlers.shown) handlers.shown();
  if (!closes) co_return;
  if (rewarded) {
    co_yield Engine::WaitForSecondsRealtime{seconds};
  } else {
    // With the default of 30, closed comes 30 frames after shown.
    for (int i = 0; i < frames; ++i) co_yield Engine::NextFrame{};
  }
  if (handlers.closed) handlers.closed(rewarded);
}

}  // namespace

// A frame count of 0 becomes 1, so an interstitial's closed never comes in the same frame as its
// shown.
HeadlessHouseAdPresenter::HeadlessHouseAdPresenter(HostSource hostSource, int interstitialFrames, float rewardedSeconds)
    : hostSource_(hostSource ? std::move(hostSource) : [] { return Core::SceneBehaviourHost(); }),
      interstitialFrames_(std::max(interstitialFrames, 1)),
      rewardedSeconds_(std::max(rewardedSeconds, 0.0f)) {}

void HeadlessHouseAdPresenter::ShowFullScreen(const HouseCreative& creative, bool rewarded, HouseAdHandlers handlers) {
  Start(creative, rewarded ? "rewarded video" : "interstitial", rewarded, std::move(handlers), true);
}

void HeadlessHouseAdPresenter::ShowBanner(const HouseCreative& creative, HouseAdHandlers handlers) {
  Start(creative, "banner", false, std::move(handlers), false);
}

void HeadlessHouseAdPresenter::Start(const HouseCreative& creative, const char* what, bool rewarded,
                                     HouseAdHandlers handlers, bool closes) {
  const std::shared_ptr<Host> host = hostSource_();
  if (!host) {
    Halvorn::Log::Error("House ads: there is no scene host to present on; the " + std::string(what) + " is not shown");
    return;
  }
  Halvorn::Log::InfoFormat("House ads: {0} '{1}' on show", what, creative.name);
  host->StartRoutine(Present(std::move(handlers), closes, rewarded, interstitialFrames_, rewardedSeconds_));
}

}  // namespace Tarnwick::HyperCasual::House
