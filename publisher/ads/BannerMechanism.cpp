/*
 * Switches one banner slot between the ads provider and cross-promotion. ShowBanner picks the
 * source from a running count, and HideBanner clears the slot and settles the time a
 * cross-promotion banner has been up. Update, full-screen ads and the game all work through these
 * two. Whether the game wants a banner is kept apart from whether one is up, so an interruption
 * can end with the banner restored.
 */
#include "publisher/ads/BannerMechanism.h"

#include <cmath>
#include <string>

#include "engine/core/TypeText.h"
#include "engine/time/Time.h"
#include "framework/core/logging/Log.h"
#include "publisher/ads/FrameworkCrossPromoAds.h"
#include "publisher/devid/DEVID.h"

namespace Tarnwick::HyperCasual {
namespace {

// Holds a handle and not a raw pointer, so Instance gives null after the component is destroyed.
Engine::Handle<BannerMechanism>& InstanceSlot() {
  static Engine::Handle<BannerMechanism> instance;
  return instance;
}

double Now() { return Engine::Time::RealtimeSinceStartup(); }

}  // namespace

BannerMechanism::BannerMechanism() : crossPromo_(std::make_shared<FrameworkCrossPromoAds>()) {}

BannerMechanism* BannerMechanism::Instance() { return InstanceSlot().Get(); }

void BannerMechanism::Awake() {
  InstanceSlot() = this;
  for (Engine::Event<DEVID>* ending : {&DEVID::InterstitialCloseEvent, &DEVID::InterstitialFailEvent,
                                       &DEVID::VideoCancelEvent, &DEVID::VideoFailEvent, &DEVID::VideoSuccessEvent})
    fullscreenEndings_ += ending->Connect([this] { AfterFullscreenAd(); });
}

// The relay goes first, so destroying the ad cannot raise BannerShown on a component that is going
// away.
void BannerMechanism::OnDestroy() {
  bannerShownRelay_.Disconnect();
  if (currentlyDisplayedCrossPromoBanner_) currentlyDisplayedCrossPromoBanner_->Destroy();
  currentlyDisplayedCrossPromoBanner_.reset();
}

// The provider is kept as a component handle, which is why one that is not a component is refused
// and the previous provider stays. Null clears both the provider and the connection.
void BannerMechanism::SetAdsProvider(IAdsProvider* provider) {
  auto* component = dynamic_cast<Engine::Component*>(provider);
  if (provider && !component) {
    Halvorn::Log::Error("BannerMechanism: an ads provider that is not a scene component is refused");
    return;
  }
  adsProvider_ = component;
  catchBanner_ = provider ? provider->BannerShowEvent.Connect([this] { CatchBanner(); }) : Engine::Connection();
}

IAdsProvider* BannerMechanism::AdsProvider() const { return dynamic_cast<IAdsProvider*>(adsProvider_.Get()); }

void BannerMechanism::ShowBanner() {
  if (bannerOnScreen_ || interstitialOnScreen_) return;
  // Clears leftovers of the last banner. It also clears the wish for a banner, so the flag has to
  // be set after it.
  HideBanner(true);
  bannerShouldBeShowed_ = true;
  ReadRefreshTime();
  timerRunning_ = true;
  timer_ = Now();
  ReadInterval();

  IAdsProvider* provider = AdsProvider();
  // With an interval of 3, counts 0, 3 and 6 go to cross-promotion and 1, 2, 4 and 5 to the
  // provider. Testing for at least 1 first also avoids a remainder by zero.
  if (interval_ >= 1 && count_ % interval_ == 0) {
    briselOnScreen_ = true;
    if (!currentlyDisplayedCrossPromoBanner_ && crossPromo_)
      currentlyDisplayedCrossPromoBanner_ = crossPromo_->GetAd(AdUnit::Banner);
    if (const std::shared_ptr<ICrossPromoAd> banner = currentlyDisplayedCrossPromoBanner_) {
      // Connected before Show, so a banner that reports itself shown during the call is not
      // missed.
      bannerShownRelay_ = banner->Shown.Connect([this] { BannerShown.Raise(); });
      banner->Show();
    }
    if (provider) provider->HideBanner();
    // Set even when no ad was obtained: the turn is used up and the count moves on.
    bannerOnScreen_ = true;
    ++count_;
  } else if (provider) {
    provider->ShowBanner();
    bannerOnScreen_ = true;
    ++count_;
  }
}

void BannerMechanism::HideBanner(bool userAction) {
  // Must run before the flags are cleared; a second hide then adds nothing. With a period of 20,
  // showings of 12 and 12 seconds sum to 24, so the second hide destroys the ad, while the first
  // only hid it for reuse.
  if (briselOnScreen_) briselBannerTime_ += Now() - timer_;
  if (userAction) bannerShouldBeShowed_ = false;
  bannerOnScreen_ = false;
  briselOnScreen_ = false;
  timerRunning_ = false;
  bannerShownRelay_.Disconnect();
  if (briselBannerTime_ > refreshTimer_) {
    if (currentlyDisplayedCrossPromoBanner_) currentlyDisplayedCrossPromoBanner_->Destroy();
    currentlyDisplayedCrossPromoBanner_.reset();
    briselBannerTime_ = 0;
  } else if (const std::shared_ptr<ICrossPromoAd> banner = currentlyDisplayedCrossPromoBanner_) {
    banner->Hide();
  }
  if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
}

void BannerMechanism::ReloadBanners() {
  if (interval_ == 0) return;
  // The hide has to come first, because ShowBanner returns at once while a banner is marked as on
  // screen.
  HideBanner(false);
  ShowBanner();
}

void BannerMechanism::FullscreenAdShowed() {
  interstitialOnScreen_ = true;
  // Passing false keeps the wish for a banner, which AfterFullscreenAd checks before showing one
  // again.
  if (bannerOnScreen_) HideBanner(false);
}

void BannerMechanism::AfterFullscreenAd() {
  // Cleared before the show, which does nothing while this flag is set.
  interstitialOnScreen_ = false;
  if (bannerShouldBeShowed_ && !bannerOnScreen_) ShowBanner();
}

void BannerMechanism::CatchBanner() {
  if (!briselOnScreen_) return;
  if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
}

void BannerMechanism::Update() {
  if (timerRunning_ && Now() - timer_ > refreshTimer_) ReloadBanners();
}

void BannerMechanism::ReadRefreshTime() {
  const std::string text = DEVID::GetRemoteParameter(RefreshTimeKey);
  if (text.empty()) {
    refreshTimer_ = DefaultRefreshSeconds;
    return;
  }
  float seconds = 0;
  // Text that does not parse keeps the period read earlier: after 30, "abc" leaves 30. On the
  // first read the field is still 0, so the check below turns it into 20.
  if (Engine::TypeText::Parse(text, seconds) && std::isfinite(seconds))
    refreshTimer_ = seconds;
  else
    Halvorn::Log::Warning("brisel banner time refresh parse error: '" + text + "' is not a finite decimal number");
  // Zero, and a negative period, which would refresh the banner every frame.
  if (refreshTimer_ <= 0) refreshTimer_ = DefaultRefreshSeconds;
}

void BannerMechanism::ReadInterval() {
  const std::string text = DEVID::GetRemoteParameter(IntervalKey);
  // Reset on every read, so an empty or unreadable value turns mixing off and does not keep the
  // earlier interval.
  interval_ = 0;
  if (text.empty()) return;
  if (!Engine::TypeText::Parse(text, interval_)) {
    interval_ = 0;
    Halvorn::Log::Warning("brisel banner config parse error: '" + text + "' is not a 32-bit integer");
  }
}

}  // namespace Tarnwick::HyperCasual
