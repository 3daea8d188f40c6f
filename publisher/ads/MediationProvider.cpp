/*
 * Carries the bookkeeping that mediation providers share: delayed calls, load retries, the outcome
 * of a rewarded video and the state of the banner. Ending events go through NextFrame or
 * AfterRealtime, so they are not raised inside the call that caused them. The banner's caching,
 * cached and visible flags follow the load, while bannerShowed_ records that a banner is wanted
 * and decides what happens when a load finishes or fails.
 */
#include "publisher/ads/MediationProvider.h"

#include <algorithm>
#include <utility>

#include "framework/core/logging/Log.h"
#include "publisher/ads/ProviderWaits.h"
#include "publisher/ads/VideoCounters.h"
#include "publisher/analytics/FirebaseBinding.h"

namespace Tarnwick::HyperCasual {

void MediationProvider::NextFrame(std::function<void()> call) {
  StartRoutine(ProviderWaits::AfterFrame(std::move(call)));
}

void MediationProvider::AfterRealtime(float seconds, std::function<void()> call) {
  StartRoutine(ProviderWaits::AfterSecondsRealtime(seconds, std::move(call)));
}

// The wait is the count so far times the step: none after the first failure, one step after the
// second, two after the third. A maxSeconds of 0 or less means no cap. The count is held by
// reference and raised only when the wait ends, so it must outlive the routine.
void MediationProvider::Retry(int& failCount, float maxSeconds, std::function<void()> load) {
  float wait = static_cast<float>(failCount) * RetryStepSeconds;
  if (maxSeconds > 0) wait = std::min(wait, maxSeconds);
  AfterRealtime(wait, [&failCount, load = std::move(load)] {
    ++failCount;
    load();
  });
}

void MediationProvider::FailAdNextFrame() {
  NextFrame([this] { Raise(AdFailEvent); });
}

// The flag is set before the event, so listeners already see a video as showing. The count added
// here is taken back by OnVideoShowFailed.
void MediationProvider::BeginVideoShow() {
  isVideoShowed_ = true;
  Raise(GetVideoRequestEvent);
  wasRewarded_ = false;
  VideoCounters::Add(VideoCounters::ShowedKey, 1);
}

void MediationProvider::FailVideoNextFrame(std::string placement) {
  NextFrame([this, placement = std::move(placement)] { Raise(VideoFailEvent, placement); });
}

void MediationProvider::OnVideoShowFailed() {
  isVideoShowed_ = false;
  FailVideoNextFrame(lastRewardedPlacement_);
  VideoCounters::Add(VideoCounters::ShowedKey, -1);
}

void MediationProvider::DecideReward() {
  // wasRewarded_ is read when the wait ends, not when it starts, so a reward reported during the
  // wait still counts.
  AfterRealtime(RewardDecisionSeconds, [this] {
    if (wasRewarded_) {
      Raise(VideoSuccessEvent);
    } else {
      VideoCounters::Add(VideoCounters::CanceledKey, 1);
      Raise(VideoCaneceledEvent);
    }
  });
}

// Banner

void MediationProvider::LoadBanner() {
  if (!BannerSdkReady()) return;
  // The flags are set before the request, so an answer that arrives inside RequestBanner is not
  // overwritten.
  isBannerCaching_ = true;
  isBannerCached_ = false;
  RequestBanner();
}

void MediationProvider::ShowBanner() {
  if (!BannerSdkReady() || isBannerCaching_) return;
  // Recorded before loading, so OnBannerLoaded keeps the banner on screen instead of hiding it.
  bannerShowed_ = true;
  if (!isBannerCached_) {
    LoadBanner();
    return;
  }
  isBannerVisible_ = true;
  Raise(BannerShowEvent);
  SetBannerVisible(true);
}

void MediationProvider::OnBannerLoaded() {
  Raise(BannerShowEvent);
  isBannerVisible_ = true;
  isBannerCached_ = true;
  isBannerCaching_ = false;
  bannerFailCount_ = 0;
  // When HideBanner was called during the load, the banner is hidden but stays cached, and a later
  // ShowBanner needs no new load.
  if (bannerShowed_)
    Raise(BannerShowEvent);
  else
    HideLoadedBanner();
}

void MediationProvider::OnBannerFailed() {
  if (BannerSdkReady()) DestroyBanner();
  isBannerVisible_ = false;
  isBannerCached_ = false;
  isBannerCaching_ = false;
  Raise(BannerIsNotShownEvent);
  // Retried on the growing wait, not every frame while nothing can load.
  if (bannerShowed_)
    Retry(bannerFailCount_, MaxBannerRetrySeconds, [this] {
      // Checked again after the wait, because a ShowBanner in the meantime may have started or
      // finished a load of its own.
      if (bannerShowed_ && !isBannerCaching_ && !isBannerCached_) LoadBanner();
    });
}

void MediationProvider::HideLoadedBanner() {
  if (!BannerSdkReady()) return;
  isBannerVisible_ = false;
  SetBannerVisible(false);
  NextFrame([this] {
    Halvorn::Log::Info(Name() + " OnBannerHide");
    Raise(BannerHideEvent);
  });
}

void MediationProvider::HideBanner() {
  if (!BannerSdkReady()) return;
  // There is no banner to hide yet; clearing the wish makes OnBannerLoaded hide it on arrival.
  if (isBannerCaching_) {
    bannerShowed_ = false;
    return;
  }
  if (isBannerCached_) HideLoadedBanner();
}

// An impression without a revenue figure is logged with the value 0.0.
void MediationProvider::SendAdImpressionEvent(const AdImpression& impression) {
  FirebaseBinding::LogEvent("ad_impression", EventParameters{
                                                 {"ad_platform", impression.platform},
                                                 {"ad_source", impression.source},
                                                 {"ad_format", impression.format},
                                                 {"ad_unit_name", impression.unitName},
                                                 {"currency", impression.currency},
                                                 {"value", impression.revenue.value_or(0.0)},
                                             });
}

}  // namespace Tarnwick::HyperCasual
