#pragma once
// Serves rewarded-video requests from the ads provider and, every N-th time ("BriselRewardedInterval")
// or when the provider has none, from cross-promotion; one set of events for both sources. A
// cross-promotion video's reward is the ad's own answer when it closes. Before a provider is
// handed over, cross-promotion alone serves, as the interval allows.

#include <string>

#include "publisher/ads/FullscreenAdMechanism.h"

namespace Tarnwick::HyperCasual {

class RewardedMechanism : public FullscreenAdMechanism {
 public:
  static constexpr const char* IntervalKey = "BriselRewardedInterval";

  RewardedMechanism();

  Engine::Event<RewardedMechanism> VideoCachedSuccessfulEvent;
  Engine::Event<RewardedMechanism, std::string> VideoDisplayEvent;
  Engine::Event<RewardedMechanism> VideoSuccessEvent;
  // With the placement of the request.
  Engine::Event<RewardedMechanism, std::string> VideoFailEvent;
  Engine::Event<RewardedMechanism> VideoCanceledEvent;
  Engine::Event<RewardedMechanism> VideoClickEvent;

  // With a provider, only the provider's answer; without one, whether a cross-promotion video is
  // loaded or can be loaded now. A request may still be served by cross-promotion when the
  // provider said no.
  bool IsRewardedReady(const std::string& placement);
  // Ends with VideoSuccessEvent, VideoCanceledEvent or VideoFailEvent, never in the frame of the
  // request.
  void ShowRewarded(const std::string& placement);
  bool IsRewardedShowed() const;
  bool IsCpRewardedReady();

  // Each raises the event of its name.
  virtual void OnVideoCachedSuccessfulEvent();
  virtual void OnVideoDisplayEvent(const std::string& placement);
  virtual void OnVideoSuccessEvent();
  virtual void OnVideoFailEvent(const std::string& placement);
  virtual void OnVideoCanceledEvent();
  virtual void OnVideoClickEvent();

 private:
  bool ProviderReady(IAdsProvider& provider, const std::string& placement) override;
  void ProviderShow(IAdsProvider& provider, const std::string& placement) override;
  void RelayProviderEvents(IAdsProvider& provider, Engine::ConnectionGroup& relays) override;
  bool Accepts(const ICrossPromoAd& ad) const override { return ad.IsRewarded(); }
  void OnMiss(const std::string& placement) override;
  void OnCrossPromoShown() override;
  void OnCrossPromoClicked() override;
  void OnCrossPromoEnded(const std::shared_ptr<ICrossPromoAd>& ad, bool failed, const std::string& placement) override;
};

}  // namespace Tarnwick::HyperCasual
