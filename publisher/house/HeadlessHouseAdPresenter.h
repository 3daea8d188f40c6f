#pragma once
// House ads without a window: a creative is on show from the frame after the request; an
// interstitial closes after a set number of frames, a rewarded video ends rewarded once its
// countdown has run (real time), a banner stays until it is hidden. Each show is logged. The
// waits run as routines on the scene host (the framework's unless one is given).

#include <functional>
#include <memory>

#include "framework/core/services/ISceneBehaviourHostService.h"
#include "publisher/house/HouseAdPresenter.h"

namespace Tarnwick::HyperCasual::House {

class HeadlessHouseAdPresenter final : public IHouseAdPresenter {
 public:
  using Host = Halvorn::Hostix::ISceneBehaviourHostService;
  using HostSource = std::function<std::shared_ptr<Host>()>;

  static constexpr int DefaultInterstitialFrames = 30;
  static constexpr float DefaultRewardedSeconds = 5;

  explicit HeadlessHouseAdPresenter(HostSource hostSource = nullptr, int interstitialFrames = DefaultInterstitialFrames,
                                    float rewardedSeconds = DefaultRewardedSeconds);

  void ShowFullScreen(const HouseCreative& creative, bool rewarded, HouseAdHandlers handlers) override;
  void ShowBanner(const HouseCreative& creative, HouseAdHandlers handlers) override;
  void HideBanner() override {}

 private:
  void Start(const HouseCreative& creative, const char* what, bool rewarded, HouseAdHandlers handlers, bool closes);

  HostSource hostSource_;
  int interstitialFrames_;
  float rewardedSeconds_;
};

}  // namespace Tarnwick::HyperCasual::House
