#pragma once
// The interstitial format's controller. While started it is the process's registered interstitial
// controller and points the proxy object "core_CrossPromo_Interstitials" at itself, whose messages
// (shown, failed, clicked, hidden) reach the live interstitials; reports for interstitials it does
// not know are logged as warnings.

#include "framework/crosspromo/ads/Interstitial.h"
#include "framework/crosspromo/controllers/WebViewAdController.h"

namespace Halvorn::CrossPromo {

class InterstitialController : public WebViewAdController<Interstitial> {
 public:
  using WebViewAdController::WebViewAdController;

  AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }

  void Initialize() override;
  void Deinitialize() override;

  // The player closed it: Hidden, disposed and forgotten.
  void OnAdHidden(const std::string& id);

  // The by-name entry of the native side's reports, handled by the registered controller.
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
    HandleAdEvent(adId, eventId, data);
  }

 protected:
  const char* MissingAdName() const override { return "interstitial"; }
};

}  // namespace Halvorn::CrossPromo
