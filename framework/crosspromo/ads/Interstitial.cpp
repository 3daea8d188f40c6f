/*
 * Hands the ad to the native view and ends it in one of two ways, Dispose for the caller or
 * MarkDisposed for a native report, raising Hidden first in both.
 */
#include "framework/crosspromo/ads/Interstitial.h"

#include "engine/native/NativeClasses.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

void Interstitial::NativeShow(const std::string& contentJson) {
  Engine::NativeClasses::CallStatic(WebView::InterstitialClass, WebView::ShowInterstitialMethod,
                                    {Identifier(), LocalHostAssetUrl(), contentJson});
}

void Interstitial::Hide() {
  Raise(Hidden);
  Dispose();
}

void Interstitial::OnHidden() {
  Raise(Hidden);
  MarkDisposed();
}

}  // namespace Halvorn::CrossPromo
