/*
 * Routes by-name reports to live rewarded ads through the registered controller; no proxy object
 * is involved. A hidden report carries the reward decision and ends the ad's life.
 */
#include "framework/crosspromo/controllers/RewardedController.h"

#include "framework/crosspromo/controllers/AdEvents.h"
#include "framework/crosspromo/controllers/RegisteredController.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

void RewardedController::Initialize() {
  RegisteredController<RewardedController>::Set(std::static_pointer_cast<RewardedController>(shared_from_this()));
}

// Clear compares pointers, so stopping an older controller leaves a newer one's registration in
// place.
void RewardedController::Deinitialize() { RegisteredController<RewardedController>::Clear(this); }

void RewardedController::OnAdHidden(const std::string& id, bool grantReward) {
  const auto ad = Found(id, "a 'hidden'");
  // An ad already removed is not hidden again, so a repeated report cannot pass a second result.
  if (!ad) return;
  ad->HideWithResult(grantReward);
  RemoveAd(id);
}

void RewardedController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  const auto controller = RegisteredController<RewardedController>::Get();
  if (!controller) {
    Log::Error("[CP] Rewarded event received, but the controller is not set!");
    return;
  }
  if (eventId == WebView::ClickEvent) {
    controller->OnAdClicked(adId);
  } else if (eventId == WebView::ShownEvent) {
    controller->OnAdExecuted(adId, AdEventDataAsBoolean(data));
  } else if (eventId == WebView::HiddenEvent) {
    // Here the data is the reward flag: "True" grants it, while empty data or "1" hides the ad
    // without a reward.
    controller->OnAdHidden(adId, AdEventDataAsBoolean(data));
  } else {
    LogUnrecognizedAdEvent("rewarded", adId, eventId, data);
  }
}

}  // namespace Halvorn::CrossPromo
