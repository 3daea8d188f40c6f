/*
 * Joins two sources of rewarded videos, the ads provider and cross-promotion, into one set of
 * events. The base class calls the private overrides here: the provider's events are relayed one
 * by one, while cross-promotion outcomes are translated into the same events. Both paths go
 * through the virtual methods that raise the events, so an override of one of them sees requests
 * from either source.
 */
#include "publisher/ads/RewardedMechanism.h"

namespace Tarnwick::HyperCasual {

RewardedMechanism::RewardedMechanism() : FullscreenAdMechanism(IntervalKey, AdUnit::Rewarded) {}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
  if (IAdsProvider* provider = AdsProvider()) return provider->IsVideoAvailable(placement);
  return IsCpRewardedReady();
}

void RewardedMechanism::ShowRewarded(const std::string& placement) { Show(placement); }

// Reports the provider's videos only; a cross-promotion video on screen does not count, and
// without a provider the answer is false.
bool RewardedMechanism::IsRewardedShowed() const {
  IAdsProvider* provider = AdsProvider();
  return provider && provider->IsVideoShowed();
}

bool RewardedMechanism::IsCpRewardedReady() { return IsCrossPromoReady(); }

void RewardedMechanism::OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Raise(); }
void RewardedMechanism::OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Raise(placement); }
void RewardedMechanism::OnVideoSuccessEvent() { VideoSuccessEvent.Raise(); }
void RewardedMechanism::OnVideoFailEvent(const std::string& placement) { VideoFailEvent.Raise(placement); }
void RewardedMechanism::OnVideoCanceledEvent() { VideoCanceledEvent.Raise(); }
void RewardedMechanism::OnVideoClickEvent() { VideoClickEvent.Raise(); }

bool RewardedMechanism::ProviderReady(IAdsProvider& provider, const std::string& placement) {
  return provider.IsVideoAvailable(placement);
}

void RewardedMechanism::ProviderShow(IAdsProvider& provider, const std::string& placement) {
  provider.ShowVideo(placement);
}

// The connections capture this object and belong to the caller's group, so the group must be
// dropped before this object goes.
void RewardedMechanism::RelayProviderEvents(IAdsProvider& provider, Engine::ConnectionGroup& relays) {
  relays += provider.VideoCachedSuccessfulEvent.Connect([this] { OnVideoCachedSuccessfulEvent(); });
  relays +=
      provider.VideoDisplayEvent.Connect([this](const std::string& placement) { OnVideoDisplayEvent(placement); });
  relays += provider.VideoSuccessEvent.Connect([this] { OnVideoSuccessEvent(); });
  relays += provider.VideoFailEvent.Connect([this](const std::string& placement) { OnVideoFailEvent(placement); });
  relays += provider.VideoCaneceledEvent.Connect([this] { OnVideoCanceledEvent(); });
  relays += provider.VideoClickEvent.Connect([this] { OnVideoClickEvent(); });
}

void RewardedMechanism::OnMiss(const std::string& placement) { OnVideoFailEvent(placement); }

void RewardedMechanism::OnCrossPromoShown() { OnVideoDisplayEvent(LastPlacement()); }

void RewardedMechanism::OnCrossPromoClicked() { OnVideoClickEvent(); }

// The outcome is raised before the ad is released, because GrantReward is asked of it here; a
// failed ad is not asked. The next ad is loaded last, after the old one is let go.
void RewardedMechanism::OnCrossPromoEnded(const std::shared_ptr<ICrossPromoAd>& ad, bool failed,
                                          const std::string& placement) {
  if (failed)
    OnVideoFailEvent(placement);
  else if (ad->GrantReward())
    OnVideoSuccessEvent();
  else
    OnVideoCanceledEvent();
  Release(ad);
  LoadCrossPromoAd();
}

}  // namespace Tarnwick::HyperCasual
