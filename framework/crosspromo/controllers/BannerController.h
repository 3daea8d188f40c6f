#pragma once
// The banner format's controller. While started it is the process's registered banner controller
// and points the proxy object "core_CrossPromo_banners" at itself, whose messages (shown, failed,
// clicked, replaced, unloaded) reach the live banners; reports for banners it does not know are
// ignored.

#include "engine/math/Vector2.h"
#include "framework/crosspromo/ads/Banner.h"
#include "framework/crosspromo/controllers/WebViewAdController.h"

namespace Halvorn::CrossPromo {

class BannerController : public WebViewAdController<Banner> {
 public:
  using WebViewAdController::WebViewAdController;

  AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }

  void Initialize() override;
  void Deinitialize() override;

  // The banner size of the process (width, height): 320 by 50, fixed at the first call.
  static Engine::Vector2 GetSupportedBannerSize();

  // A newer banner replaced this one on the native side: it is disposed, and forgotten once unloaded.
  void OnAdOverriden(const std::string& id);
  void OnBannerUnloaded(const std::string& id);

  // The by-name entry of the native side's reports, handled by the registered controller.
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
    HandleAdEvent(adId, eventId, data);
  }
};

}  // namespace Halvorn::CrossPromo
