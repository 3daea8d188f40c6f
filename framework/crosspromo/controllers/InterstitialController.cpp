/*
 * Connects interstitials to the native side through the proxy object and the by-name events, both
 * leading to the same handlers. Starting sets up the two routes, stopping takes them down, and a
 * hidden report ends the life of one ad.
 */
#include "framework/crosspromo/controllers/InterstitialController.h"

#include "framework/core/native/NativeProxyUtility.h"
#include "framework/crosspromo/controllers/AdEvents.h"
#include "framework/crosspromo/controllers/AdProxies.h"
#include "framework/crosspromo/controllers/RegisteredController.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

using Native::NativeProxyUtility;

void InterstitialController::Initialize() {
  // The controller must already be owned by a shared pointer here, or shared_from_this throws.
  const auto self = std::static_pointer_cast<InterstitialController>(shared_from_this());
  RegisteredController<InterstitialController>::Set(self);
  NativeProxyUtility::GetOrAddNativeProxy<InterstitialCommunication>(WebView::InterstitialProxyName)
      .SetController(self);
}

void InterstitialController::Deinitialize() {
  // Clearing the registration first makes by-name events log an error from here on, before the
  // proxy is detached and removed.
  RegisteredController<InterstitialController>::Clear(this);
  if (auto* proxy = NativeProxyUtility::GetNativeProxy<InterstitialCommunication>(WebView::InterstitialProxyName))
    proxy->SetController({});
  NativeProxyUtility::RemoveNativeProxy<InterstitialCommunication>(WebView::InterstitialProxyName);
}

void InterstitialController::OnAdHidden(const std::string& id) {
  // A second hidden report for the same identifier finds nothing, logs the warning and stops, so
  // OnHidden is not repeated.
  const auto ad = Found(id, "a 'hidden'");
  if (!ad) return;
  ad->OnHidden();
  // Removal comes last, so the ad can still be found by identifier while OnHidden runs.
  RemoveAd(id);
}

void InterstitialController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                           const std::string& data) {
  const auto controller = RegisteredController<InterstitialController>::Get();
  if (!controller) {
    Log::Error("[CP] Interstitial event received, but the controller is not set!");
    return;
  }
  if (eventId == WebView::ClickEvent) {
    controller->OnAdClicked(adId);
  } else if (eventId == WebView::ShownEvent) {
    controller->OnAdExecuted(adId, AdEventDataAsBoolean(data));
  } else if (eventId == WebView::HiddenEvent) {
    controller->OnAdHidden(adId);
  } else {
    LogUnrecognizedAdEvent("interstitial", adId, eventId, data);
  }
}

}  // namespace Halvorn::CrossPromo
