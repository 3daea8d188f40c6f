#pragma once
// Owns the bottom banner. The game only says whether it wants one (ShowBanner, HideBanner(true));
// the mechanism decides what fills it: the ads provider's banner or, every N-th banner of the
// process ("BriselBannerInterval"), a cross-promotion banner, so with mixing on the first one is
// cross-promotion. It refreshes the banner every "BannerRefreshTime" seconds of real time (the
// provider refreshes its own when N is 0), takes it down while a full-screen ad covers the screen
// and puts a wanted one back on any of the facade's five ending events. A cross-promotion banner
// is reused until its summed time on screen passes the refresh period; a cross-promotion turn
// without one leaves the slot empty until the next refresh. Both remote values are read at every
// show. A scene component (object "BannerMechanism"); main thread.

#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "publisher/ads/CrossPromoAds.h"
#include "publisher/ads/IAdsProvider.h"

namespace Tarnwick::HyperCasual {

class BannerMechanism final : public Engine::Component {
 public:
  static constexpr const char* RefreshTimeKey = "BannerRefreshTime";
  static constexpr const char* IntervalKey = "BriselBannerInterval";
  // Seconds; also for an empty, zero or negative refresh time.
  static constexpr float DefaultRefreshSeconds = 20;

  BannerMechanism();

  // The component created last; null once it is destroyed.
  static BannerMechanism* Instance();

  // Raised while a cross-promotion banner is up, when it reports itself shown.
  Engine::Event<BannerMechanism> BannerShown;
  Engine::Event<BannerMechanism>& BannerShowedEvent() { return BannerShown; }

  // CatchBanner follows the provider's BannerShowEvent, leaving the previous provider's.
  void SetAdsProvider(IAdsProvider* provider);
  IAdsProvider* AdsProvider() const;
  // Where cross-promotion banners come from: the framework's service unless another is given; none
  // means cross-promotion is unavailable.
  void SetCrossPromoAds(std::shared_ptr<ICrossPromoAds> crossPromo) { crossPromo_ = std::move(crossPromo); }

  void ShowBanner();
  // `userAction`: the game no longer wants the banner.
  void HideBanner(bool userAction);
  // A hide and a show, unless the interval is 0.
  void ReloadBanners();
  void FullscreenAdShowed();
  void AfterFullscreenAd();
  // A provider banner that arrives while the cross-promotion banner is up is taken down again.
  void CatchBanner();

  bool BannerOnScreen() const { return bannerOnScreen_; }
  bool BannerShouldBeShowed() const { return bannerShouldBeShowed_; }
  int Count() const { return count_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ReadRefreshTime();
  void ReadInterval();

  bool bannerOnScreen_ = false;
  bool bannerShouldBeShowed_ = false;
  int count_ = 0;
  int interval_ = 0;
  double timer_ = 0;
  float refreshTimer_ = 0;
  bool timerRunning_ = false;
  double briselBannerTime_ = 0;
  bool briselOnScreen_ = false;
  bool interstitialOnScreen_ = false;
  Engine::Handle<Engine::Component> adsProvider_;
  std::shared_ptr<ICrossPromoAd> currentlyDisplayedCrossPromoBanner_;
  std::shared_ptr<ICrossPromoAds> crossPromo_;
  Engine::ScopedConnection catchBanner_;
  Engine::ScopedConnection bannerShownRelay_;
  Engine::ConnectionGroup fullscreenEndings_;
};

}  // namespace Tarnwick::HyperCasual
