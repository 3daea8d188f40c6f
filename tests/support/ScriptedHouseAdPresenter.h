#pragma once
// A house-ad presenter that reports only when the test says so: it records what it was asked to
// show ("interstitial Garage", "rewarded Coins", "banner Roads", "hide banner") and keeps the
// handlers of the last full-screen and banner shows.

#include <string>
#include <vector>

#include "publisher/house/HouseAdPresenter.h"

namespace Tarnwick::HyperCasual::Testing {

class ScriptedHouseAdPresenter final : public House::IHouseAdPresenter {
 public:
  void ShowFullScreen(const House::HouseCreative& creative, bool rewarded, House::HouseAdHandlers handlers) override {
    calls_.push_back((rewarded ? "rewarded " : "interstitial ") + creative.name);
    fullScreen_ = std::move(handlers);
  }
  void ShowBanner(const House::HouseCreative& creative, House::HouseAdHandlers handlers) override {
    calls_.push_back("banner " + creative.name);
    banner_ = std::move(handlers);
  }
  void HideBanner() override { calls_.push_back("hide banner"); }

  const std::vector<std::string>& Calls() const { return calls_; }
  House::HouseAdHandlers& FullScreen() { return fullScreen_; }
  House::HouseAdHandlers& Banner() { return banner_; }

 private:
  std::vector<std::string> calls_;
  House::HouseAdHandlers fullScreen_;
  House::HouseAdHandlers banner_;
};

}  // namespace Tarnwick::HyperCasual::Testing
