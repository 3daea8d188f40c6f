#include "framework/crosspromo/ads/Banner.h"

#include "engine/native/NativeClasses.h"
#include "framework/core/logging/Log.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

void Banner::NativeShow(const std::string& contentJson) {
  Engine::NativeClasses::CallStatic(WebView::BannerClass, WebView::ShowBannerMethod,
                                    {Identifier(), LocalHostAssetUrl(), contentJson});
}

void Banner::Hide() {
  Log::Info("[CP] Hide banner");
  Engine::NativeClasses::CallStatic(WebView::BannerClass, WebView::HideBannerMethod);
  Raise(Hidden);
}

void Banner::Destroy() {
  // The native side holds only the banner shown last: a banner never shown has nothing there, and
  // unloading would take down another one.
  const bool shown = WasShown();
  Dispose();
  if (shown) Engine::NativeClasses::CallStatic(WebView::BannerClass, WebView::UnloadBannerMethod);
}

}  // namespace Halvorn::CrossPromo
