/*
 * Connects the banner format to the native side by two routes, the proxy object's messages and the
 * by-name events, which end in the same handlers. Starting registers the controller for both
 * routes and stopping undoes both. The handlers then find the banner by identifier in the
 * inherited table.
 */
#include "framework/crosspromo/controllers/BannerController.h"

#include "framework/core/native/NativeProxyUtility.h"
#include "framework/crosspromo/controllers/AdEvents.h"
#include "framework/crosspromo/controllers/AdProxies.h"
#include "framework/crosspromo/controllers/RegisteredController.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

using Native::NativeProxyUtility;

void BannerController::Initialize() {
  // shared_from_this needs a shared pointer that already owns the controller, so this cannot run
  // from a constructor.
  RegisteredController<BannerController>::Set(std::static_pointer_cast<BannerController>(shared_from_this()));
  GetSupportedBannerSize();
  NativeProxyUtility::GetOrAddNativeProxy<BannerCommunication>(WebView::BannerProxyName)
      .SetController(std::static_pointer_cast<BannerController>(shared_from_this()));
}

void BannerController::Deinitialize() {
  RegisteredController<BannerController>::Clear(this);
  // The proxy is detached before its removal, so a message that still reaches the receiver is
  // logged and goes no further.
  if (auto* proxy = NativeProxyUtility::GetNativeProxy<BannerCommunication>(WebView::BannerProxyName))
    proxy->SetController({});
  NativeProxyUtility::RemoveNativeProxy<BannerCommunication>(WebView::BannerProxyName);
}

Engine::Vector2 BannerController::GetSupportedBannerSize() {
  static const Engine::Vector2 size{320.0f, 50.0f};
  return size;
}

void BannerController::OnAdOverriden(const std::string& id) {
  Log::Warning("[CP] You've shown another banner w/o properly destroying previous banner.");
  // The banner is not removed from the table here; that waits for the unloaded report.
  if (const auto banner = FindAd(id)) banner->OnOverriden();
}

void BannerController::OnBannerUnloaded(const std::string& id) { RemoveAd(id); }

void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  const auto controller = RegisteredController<BannerController>::Get();
  if (!controller) {
    Log::Error("[CP] Banner event received, but the controller is not set!");
    return;
  }
  if (eventId == WebView::ClickEvent) {
    controller->OnAdClicked(adId);
  } else if (eventId == WebView::ShownEvent) {
    // The shown event covers both outcomes: data "true" means success, while "false" or empty data
    // reports a failed show.
    controller->OnAdExecuted(adId, AdEventDataAsBoolean(data));
  } else if (eventId == WebView::HiddenEvent) {
    // Hiding does not end a banner's life, so it stays in the table and can still receive reports.
    Log::Info("[CP] Banner hidden.");
  } else if (eventId == WebView::OverrideEvent) {
    controller->OnAdOverriden(adId);
  } else if (eventId == WebView::UnloadedEvent) {
    controller->OnBannerUnloaded(adId);
  } else {
    LogUnrecognizedAdEvent("banner", adId, eventId, data);
  }
}

}  // namespace Halvorn::CrossPromo
