#pragma once
// The rewarded format's controller. While started it is the process's registered rewarded
// controller, which the listeners of rewarded shows hand their reports to (click, shown, hidden
// with the reward flag); reports for rewarded ads it does not know are logged as warnings.

#include "framework/crosspromo/ads/Rewarded.h"
#include "framework/crosspromo/controllers/WebViewAdController.h"

namespace Halvorn::CrossPromo {

class RewardedController : public WebViewAdController<Rewarded> {
 public:
  using WebViewAdController::WebViewAdController;

  AdUnit SupportedAdUnit() const override { return AdUnit::Rewarded; }

  void Initialize() override;
  void Deinitialize() override;

  // The player closed it, with the reward or without: hidden with that result and forgotten.
  void OnAdHidden(const std::string& id, bool grantReward);

  // The by-name entry of the native side's reports, handled by the registered controller.
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
    HandleAdEvent(adId, eventId, data);
  }

 protected:
  const char* MissingAdName() const override { return "rewarded"; }
};

}  // namespace Halvorn::CrossPromo
