#pragma once
// Serves interstitial requests from the ads provider and, every N-th time ("BriselInterstitialInterval")
// or when the provider has none, from cross-promotion; one set of events for both sources. Before a
// provider is handed over, cross-promotion alone serves, as the interval allows.

#include <string>

#include "publisher/ads/FullscreenAdMechanism.h"

namespace Tarnwick::HyperCasual {

class InterstitialMechanism final : public FullscreenAdMechanism {
 public:
  static constexpr const char* IntervalKey = "BriselInterstitialInterval";

  InterstitialMechanism();

  Engine::Event<InterstitialMechanism> InterstitialCloseEvent;
  // With the placement of the request.
  Engine::Event<InterstitialMechanism, std::string> InterstitialDisplayEvent;
  Engine::Event<InterstitialMechanism> InterstitialClickEvent;
  Engine::Event<InterstitialMechanism> InterstitialFailEvent;

  // The provider's answer when it has one ready, else whether a cross-promotion interstitial is
  // loaded or can be loaded now.
  bool IsInterstitialReady(const std::string& placement);
  // Ends with InterstitialCloseEvent or InterstitialFailEvent, never in the frame of the request.
  void ShowInterstitial(const std::string& placement);
  void StartCachingInterstitial();
  bool IsCpInterstitalReady();

 private:
  bool ProviderReady(IAdsProvider& provider, const std::string& placement) override;
  void ProviderShow(IAdsProvider& provider, const std::string& placement) override;
  void RelayProviderEvents(IAdsProvider& provider, Engine::ConnectionGroup& relays) override;
  bool Accepts(const ICrossPromoAd&) const override { return true; }
  void OnMiss(const std::string& placement) override;
  void OnCrossPromoShown() override;
  void OnCrossPromoClicked() override;
  void OnCrossPromoEnded(const std::shared_ptr<ICrossPromoAd>& ad, bool failed, const std::string& placement) override;
};

}  // namespace Tarnwick::HyperCasual
