/*
 * Bridges the native rewarded view to RewardedController. The constructor registers a method on a
 * receiver and wraps that receiver in the listener the view is given; a call then passes through
 * the lambda to the static OnAdEventReceived, which needs no listener object.
 */
#include "framework/crosspromo/ads/RewardedAndroidListner.h"

#include <span>

#include "framework/core/logging/EngineConsole.h"
#include "framework/crosspromo/controllers/RewardedController.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

RewardedAndroidListner::RewardedAndroidListner() : receiver_(std::make_shared<Engine::NativeReceiver>()) {
  // The count of 3 must match the arguments indexed in the lambda.
  receiver_->SetMethod(WebView::OnAdEventReceived, 3, [](std::span<const std::string> arguments) {
    OnAdEventReceived(arguments[0], arguments[1], arguments[2]);
  });
  listener_ = std::make_shared<Engine::NativeListener>(WebView::ListenerInterface, receiver_);
}

void RewardedAndroidListner::OnAdEventReceived(const std::string& adId, const std::string& eventId,
                                               const std::string& data) {
  EngineConsole::Info("ENTER callback OnAndroidAdEventReceived: " + adId + " " + eventId + " " + data);
  RewardedController::HandleAdEvent(adId, eventId, data);
}

}  // namespace Halvorn::CrossPromo
