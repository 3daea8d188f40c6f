/*
 * Carries the shared life of a web-view ad. Show builds the content description and calls the
 * format's NativeShow, and OnExecuted later turns the native answer into an impression and an
 * event. isDestroyed_ stops a further Show, impressionTracked_ limits the impression to one, and
 * showCalled_ decides whether disposal tells the controller.
 */
#include "framework/crosspromo/ads/WebViewAd.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/crosspromo/service/CrossPromoService.h"
#include "framework/crosspromo/webview/WebViewContent.h"

namespace Halvorn::CrossPromo {

WebViewAd::WebViewAd(AdUnit adUnit, Creatives creatives) : adUnit_(adUnit), creatives_(std::move(creatives)) {}

bool WebViewAd::Usable() const {
  if (!isDestroyed_) return true;
  Exceptions::Throw(std::logic_error(DisposedError));
  return false;
}

void WebViewAd::Show() {
  if (!Usable()) return;
  const std::string contentJson = WebView::ContentJson(creatives_.localContentAssetUrl);
  // From here on Dispose leaves the ad with its controller, which still needs it for native
  // reports.
  showCalled_ = true;
  Log::Info(std::string("[CP] Show ") + FormatName() + " with id " + creatives_.identifier + ".\nHost asset " +
            creatives_.localHostAssetUrl + "\nContents:" + contentJson);
  NativeShow(contentJson);
}

void WebViewAd::Dispose() {
  MarkDisposed();
  if (!showCalled_ && forgetUnshown_) {
    // Moved to a local so that the function outlives this object if the call frees it.
    const auto forget = std::move(forgetUnshown_);
    forgetUnshown_ = nullptr;
    forget(creatives_.identifier);  // may drop the controller's hold on this ad
  }
}

void WebViewAd::Impress() {
  if (impressionTracked_) return;
  impressionTracked_ = true;
  if (const auto service = Core::GetService<CrossPromoService>()) service->ExecuteImpression(adUnit_, creatives_.info);
}

void WebViewAd::OnExecuted(bool success) {
  if (success) {
    Impress();
    Raise(Shown);
  } else {
    Raise(ShowFailed);
  }
}

void WebViewAd::Click() {
  // Finished flows are removed at the next click; running ones must stay, since this vector owns
  // their tasks.
  std::erase_if(clicks_, [](const Task<>& task) { return task.IsCompleted(); });
  clicks_.push_back(ClickFlow());
}

Task<> WebViewAd::ClickFlow() {
  try {
    if (const auto service = Core::GetService<CrossPromoService>()) {
      Task<> targets = service->ExecuteClickAsync(adUnit_, creatives_.info);
      co_await targets;
    }
    Raise(Clicked);
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] Exception during click.\n") + e.what());
  }
}

}  // namespace Halvorn::CrossPromo
