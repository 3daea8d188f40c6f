// The ad operations, the ads provider's start and the relays of the mechanisms' events.

#include "publisher/ads/BannerMechanism.h"
#include "publisher/ads/IAdsProvider.h"
#include "publisher/ads/InterstitialMechanism.h"
#include "publisher/ads/RewardedMechanism.h"
#include "publisher/devid/DEVID.h"

namespace Tarnwick::HyperCasual {

InterstitialMechanism* DEVID::Interstitials() const { return interstitialMechanism_.Get(); }

RewardedMechanism* DEVID::Rewarded() const { return rewardedMechanism_.Get(); }

// The handle holds the provider as a plain component, so the ads interface is recovered by a cast
// across the two bases. Before InitAds has filled the handle the cast gets null and gives null.
IAdsProvider* DEVID::AdsProvider() const { return dynamic_cast<IAdsProvider*>(adsProvider_.Get()); }

// Both mechanisms and the tracker must exist before this runs, as all three are dereferenced at
// once. The tracking handlers hold the tracker by reference, so analyticsTracker_ must not be
// replaced while adRelays_ is connected.
void DEVID::SetAdEvents() {
  InterstitialMechanism& interstitial = *Interstitials();
  RewardedMechanism& rewarded = *Rewarded();
  AnalyticsTracker& tracker = *analyticsTracker_;
  adRelays_ += interstitial.InterstitialCloseEvent.Connect([] { InterstitialCloseEvent.Raise(); });
  adRelays_ += interstitial.InterstitialDisplayEvent.Connect([&tracker](const std::string& placement) {
    // Tracked before the event is re-raised, so the display is already recorded when the game's
    // handlers run.
    tracker.TrackDisplay(AdType::interstitial, placement);
    InterstitialDisplayEvent.Raise();
  });
  adRelays_ += interstitial.InterstitialClickEvent.Connect([] { InterstitialClickEvent.Raise(); });
  adRelays_ += interstitial.InterstitialFailEvent.Connect([] { InterstitialFailEvent.Raise(); });
  adRelays_ += rewarded.VideoCachedSuccessfulEvent.Connect([&tracker] { tracker.TrackFill(AdType::rewarded); });
  // The order is reversed here: the game's handlers run first and the fill is tracked after them.
  // A cancelled video is tracked as a rewarded fill, just like a newly cached one.
  adRelays_ += rewarded.VideoCanceledEvent.Connect([&tracker] {
    VideoCancelEvent.Raise();
    tracker.TrackFill(AdType::rewarded);
  });
  adRelays_ += rewarded.VideoClickEvent.Connect([] { VideoClickEvent.Raise(); });
  adRelays_ += rewarded.VideoSuccessEvent.Connect([] { VideoSuccessEvent.Raise(); });
  adRelays_ += rewarded.VideoFailEvent.Connect([&tracker](const std::string& placement) {
    tracker.TrackAdFail(AdType::rewarded, placement);
    VideoFailEvent.Raise();
  });
  adRelays_ += rewarded.VideoDisplayEvent.Connect([&tracker](const std::string& placement) {
    tracker.TrackDisplay(AdType::rewarded, placement);
    VideoDisplayEvent.Raise();
  });
}

bool DEVID::IsInterstitialReady(const std::string& placement) {
  // Instance() starts the layer when there is none, so even this query can create the object.
  // After destruction it gives null and the answer is false.
  const DEVID* devid = Instance();
  InterstitialMechanism* mechanism = devid ? devid->Interstitials() : nullptr;
  return mechanism && mechanism->IsInterstitialReady(placement);
}

bool DEVID::IsRewardedReady(const std::string& placement) {
  const DEVID* devid = Instance();
  RewardedMechanism* mechanism = devid ? devid->Rewarded() : nullptr;
  return mechanism && mechanism->IsRewardedReady(placement);
}

bool DEVID::IsRewardedShowed() {
  const DEVID* devid = Instance();
  const RewardedMechanism* mechanism = devid ? devid->Rewarded() : nullptr;
  return mechanism && mechanism->IsRewardedShowed();
}

void DEVID::ShowInterstitial(const std::string& placement) {
  const DEVID* devid = Instance();
  InterstitialMechanism* mechanism = devid ? devid->Interstitials() : nullptr;
  if (!mechanism) return;
  // The banner is told before the ad is requested, and not at all for an ad that is not ready,
  // since no full-screen ad would then follow. A missing banner mechanism does not hold the ad
  // back.
  if (mechanism->IsInterstitialReady(placement))
    if (BannerMechanism* banner = devid->Banner()) banner->FullscreenAdShowed();
  mechanism->ShowInterstitial(placement);
}

void DEVID::ShowRewarded(const std::string& placement) {
  const DEVID* devid = Instance();
  RewardedMechanism* mechanism = devid ? devid->Rewarded() : nullptr;
  if (!mechanism) return;
  if (mechanism->IsRewardedReady(placement))
    if (BannerMechanism* banner = devid->Banner()) banner->FullscreenAdShowed();
  mechanism->ShowRewarded(placement);
}

void DEVID::ShowBanner() {
  const DEVID* devid = Instance();
  // A call made before the banner mechanism exists is dropped here, not remembered for later.
  if (BannerMechanism* banner = devid ? devid->Banner() : nullptr) banner->ShowBanner();
}

void DEVID::HideBanner() {
  const DEVID* devid = Instance();
  if (BannerMechanism* banner = devid ? devid->Banner() : nullptr) banner->HideBanner(true);
}

void DEVID::StartCachingInterstitial() {
  const DEVID* devid = Instance();
  // There is no provider until InitAds has made one, so an earlier request has no effect and must
  // be repeated.
  if (IAdsProvider* provider = devid ? devid->AdsProvider() : nullptr) provider->StartCachingInterstitial();
}

void DEVID::TrackNoRewardedVideo(const std::string& placement) {
  const DEVID* devid = Instance();
  // Goes straight to the tracker, past the rewarded mechanism and the VideoFailEvent relay of
  // SetAdEvents.
  if (devid && devid->analyticsTracker_) devid->analyticsTracker_->TrackAdFail(AdType::rewarded, placement);
}

}  // namespace Tarnwick::HyperCasual
