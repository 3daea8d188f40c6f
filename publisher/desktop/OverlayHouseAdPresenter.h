#pragma once
// House ads in a window, on the engine's ad overlay: an interstitial fills the screen with its
// creative and a close button; a rewarded video adds a countdown bar along the top that empties
// in five seconds (real time), and closing it before the bar is empty gives no reward; a banner
// is the 320 x 50 strip at the bottom centre, scaled by the screen's density. Main thread.

#include <memory>

#include "engine/ui/AdOverlay.h"
#include "publisher/house/HouseAdPresenter.h"

namespace Tarnwick::HyperCasual::Desktop {

class OverlayHouseAdPresenter final : public House::IHouseAdPresenter {
 public:
  static constexpr float DefaultRewardedSeconds = 5;

  explicit OverlayHouseAdPresenter(float rewardedSeconds = DefaultRewardedSeconds);
  ~OverlayHouseAdPresenter() override;

  void ShowFullScreen(const House::HouseCreative& creative, bool rewarded, House::HouseAdHandlers handlers) override;
  void ShowBanner(const House::HouseCreative& creative, House::HouseAdHandlers handlers) override;
  void HideBanner() override;

  Engine::AdOverlay& Overlay() { return overlay_; }
  // The countdown of the rewarded video on show; null otherwise.
  Engine::RectTransform* CountdownBar() const;

 private:
  Engine::AdOverlay overlay_;
  float rewardedSeconds_;
  Engine::Handle<Engine::Component> countdown_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
