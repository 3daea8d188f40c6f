/*
 * Chooses the source of each full-screen ad and follows a cross-promotion ad from loading to its
 * end. Show tries cross-promotion when its turn has come, then the provider, then cross-promotion
 * as a fallback, and otherwise posts a miss. The interval, the count of provider ads and the
 * single loaded ad are the state these steps share. An ad's ending report frees the slot at once,
 * while the subclass hears of it through a call posted for the next frame.
 */
#include "publisher/ads/FullscreenAdMechanism.h"

#include "engine/core/TypeText.h"
#include "framework/core/logging/Log.h"
#include "publisher/ads/FrameworkCrossPromoAds.h"
#include "publisher/devid/DEVID.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual {

// The parameter has been moved from by the time frameCalls_ is built, so the member is passed; it
// is declared earlier and therefore already set.
FullscreenAdMechanism::FullscreenAdMechanism(std::string remoteKey, AdUnit unit)
    : remoteKey_(std::move(remoteKey)),
      unit_(unit),
      crossPromo_(std::make_shared<FrameworkCrossPromoAds>()),
      frameCalls_(remoteKey_) {}

void FullscreenAdMechanism::Initialize() {
  GetConfiguration();
  fetchSucceeded_ =
      FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Connect([this] { GetConfiguration(); });
}

void FullscreenAdMechanism::GetConfiguration() {
  const std::string text = DEVID::GetParameter(remoteKey_);
  if (text.empty()) return;
  int interval = -1;
  interval_ = Engine::TypeText::Parse(text, interval) ? interval : -1;
  // With an interval of 0 nothing is loaded ahead; the ad is fetched when a request or a readiness
  // question needs it.
  if (interval_ > 0) LoadCrossPromoAd();
}

void FullscreenAdMechanism::SetAdsProvider(IAdsProvider* provider) {
  if (!provider || AdsProvider()) return;
  auto* component = dynamic_cast<Engine::Component*>(provider);
  if (!component) {
    Halvorn::Log::ErrorFormat("{0}: an ads provider that is not a scene component is refused", Name());
    return;
  }
  provider_ = component;
  providerRelays_.Clear();
  RelayProviderEvents(*provider, providerRelays_);
}

IAdsProvider* FullscreenAdMechanism::AdsProvider() const { return dynamic_cast<IAdsProvider*>(provider_.Get()); }

void FullscreenAdMechanism::SetSceneHost(EndOfFrameCalls::HostSource hostSource) {
  frameCalls_.SetHostSource(std::move(hostSource));
}

void FullscreenAdMechanism::OnDestroy() {
  // Handlers go first, so a report raised by Destroy does not start the ending steps on a
  // mechanism that is going away.
  adHandlers_.Clear();
  Release(crossPromoAd_);
  crossPromoAd_.reset();
}

void FullscreenAdMechanism::Show(const std::string& placement) {
  if (crossPromoOnScreen_) {
    Halvorn::Log::InfoFormat("{0}: a cross-promotion ad is on screen; the request for '{1}' is ignored", Name(),
                             placement);
    return;
  }
  lastPlacement_ = placement;
  // With an interval of 3 and a counter of 0, two provider ads raise the counter to 2, and the
  // third request (2 + 1 >= 3) goes to cross-promotion. If no ad can be had, the provider serves
  // it, the counter becomes 3 and the next request tries cross-promotion again.
  if (interval_ >= 1 && normalAdsCounter_ + 1 >= interval_ && ShowCrossPromo()) return;
  if (IAdsProvider* provider = AdsProvider(); provider && ProviderReady(*provider, placement)) {
    ++normalAdsCounter_;
    ProviderShow(*provider, placement);
    return;
  }
  if (interval_ >= 0 && ShowCrossPromo()) return;
  PostAtEndOfNextFrame([this, placement] { OnMiss(placement); });
}

bool FullscreenAdMechanism::ShowCrossPromo() {
  LoadCrossPromoAd();
  if (!crossPromoAd_) return false;
  // A fallback show also restarts the count, not just a show whose turn had come.
  normalAdsCounter_ = 0;
  // Set before Show, because an ending reported inside Show clears it; set afterwards, it would
  // stay true and block later requests.
  crossPromoOnScreen_ = true;
  // Held here: a handler the show runs may end the ad at once.
  const std::shared_ptr<ICrossPromoAd> ad = crossPromoAd_;
  ad->Show();
  return true;
}

bool FullscreenAdMechanism::IsCrossPromoReady() {
  LoadCrossPromoAd();
  // The interval is checked again because an ad loaded earlier stays loaded when a new
  // configuration makes the interval negative.
  return interval_ >= 0 && crossPromoAd_ != nullptr;
}

void FullscreenAdMechanism::LoadCrossPromoAd() {
  if (crossPromoAd_ || interval_ < 0 || !crossPromo_) return;
  std::shared_ptr<ICrossPromoAd> ad = crossPromo_->GetAd(unit_);
  if (!ad) return;
  if (!Accepts(*ad)) {
    ad->Destroy();
    return;
  }
  crossPromoAd_ = std::move(ad);
  crossPromoOnScreen_ = false;
  adHandlers_ += crossPromoAd_->Clicked.Connect([this] { OnCrossPromoClicked(); });
  adHandlers_ += crossPromoAd_->Shown.Connect([this] { OnCrossPromoShown(); });
  adHandlers_ += crossPromoAd_->Hidden.Connect([this] { OnAdEnded(false); });
  adHandlers_ += crossPromoAd_->ShowFailed.Connect([this] { OnAdEnded(true); });
}

void FullscreenAdMechanism::OnAdEnded(bool failed) {
  adHandlers_.Clear();
  std::shared_ptr<ICrossPromoAd> ad = std::move(crossPromoAd_);
  crossPromoAd_.reset();
  crossPromoOnScreen_ = false;
  // The placement is copied now, since a new request may replace lastPlacement_ before the call
  // runs. The captured pointer keeps the ad alive past its own event.
  PostAtEndOfNextFrame(
      [this, ad = std::move(ad), failed, placement = lastPlacement_] { OnCrossPromoEnded(ad, failed, placement); });
}

void FullscreenAdMechanism::Release(const std::shared_ptr<ICrossPromoAd>& ad) {
  if (ad) ad->Destroy();
}

}  // namespace Tarnwick::HyperCasual
