#pragma once
// A cross-promotion rewarded ad, drawn full screen by the native rewarded view, which reports
// through a listener made for each show. When it hides, GrantReward tells whether the reward was
// earned, and HiddenWithResult(grantReward) is raised before Hidden. Hiding disposes the ad, and a
// disposed ad hides no more: after the native side's hidden report, or the caller's Hide (which
// grants nothing), later hides change nothing, so an earned reward is never taken back.

#include <memory>

#include "framework/crosspromo/ads/WebViewAd.h"

namespace Halvorn::CrossPromo {

class RewardedAndroidListner;

class Rewarded final : public WebViewAd {
 public:
  explicit Rewarded(Creatives creatives);
  ~Rewarded() override;

  bool GrantReward() const { return grantReward_; }
  Engine::Event<Rewarded, bool> HiddenWithResult;

  void Hide() override;
  void Destroy() override { Dispose(); }
  void HideWithResult(bool grantReward);

 protected:
  const char* FormatName() const override { return "rewarded"; }
  void NativeShow(const std::string& contentJson) override;

 private:
  bool grantReward_ = false;
  std::shared_ptr<RewardedAndroidListner> listener_;  // the last show's
};

}  // namespace Halvorn::CrossPromo
