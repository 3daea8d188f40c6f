/*
 * Gives the shared full-screen logic its interstitial form: which provider calls to make and which
 * events to raise. A request goes through Show in the base class, which calls back into the
 * overrides here. Provider events are relayed directly and cross-promotion reports arrive through
 * the On... methods, so listeners hear the same four events from either source.
 */
#include "publisher/ads/InterstitialMechanism.h"

namespace Tarnwick::HyperCasual {

InterstitialMechanism::InterstitialMechanism() : FullscreenAdMechanism(IntervalKey, AdUnit::Interstitial) {}

bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
  // The provider is asked first; cross-promotion is asked, and may load an ad, only when the
  // provider has none ready.
  if (IAdsProvider* provider = AdsProvider(); provider && provider->IsInterstitialReady(placement)) return true;
  return IsCpInterstitalReady();
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) { Show(placement); }

void InterstitialMechanism::StartCachingInterstitial() {
  if (IAdsProvider* provider = AdsProvider()) provider->StartCachingInterstitial();
}

bool InterstitialMechanism::IsCpInterstitalReady() { return IsCrossPromoReady(); }

bool InterstitialMechanism::ProviderReady(IAdsProvider& provider, const std::string& placement) {
  return provider.IsInterstitialReady(placement);
}

void InterstitialMechanism::ProviderShow(IAdsProvider& provider, const std::string& placement) {
  provider.ShowAdWithLocation(placement);
}

void InterstitialMechanism::RelayProviderEvents(IAdsProvider& provider, Engine::ConnectionGroup& relays) {
  relays += provider.EndOfAdEvent.Connect([this] { InterstitialCloseEvent.Raise(); });
  relays += provider.InterstitialClickedEvent.Connect([this] { InterstitialClickEvent.Raise(); });
  // The provider's placement is its own record; the request's is the one passed on.
  relays += provider.InterstitialDisplayEvent.Connect(
      [this](const std::string&) { InterstitialDisplayEvent.Raise(LastPlacement()); });
  relays += provider.AdFailEvent.Connect([this] { InterstitialFailEvent.Raise(); });
}

void InterstitialMechanism::OnMiss(const std::string&) { InterstitialFailEvent.Raise(); }

// LastPlacement still names this ad's request, because Show ignores requests made while a
// cross-promotion ad is on screen and leaves the placement unchanged.
void InterstitialMechanism::OnCrossPromoShown() { InterstitialDisplayEvent.Raise(LastPlacement()); }

void InterstitialMechanism::OnCrossPromoClicked() { InterstitialClickEvent.Raise(); }

void InterstitialMechanism::OnCrossPromoEnded(const std::shared_ptr<ICrossPromoAd>& ad, bool failed,
                                              const std::string&) {
  // Destroyed before the event is raised, so a listener that asks for the next interstitial at
  // once does so with the old ad already spent.
  Release(ad);
  if (failed)
    InterstitialFailEvent.Raise();
  else
    InterstitialCloseEvent.Raise();
}

}  // namespace Tarnwick::HyperCasual
