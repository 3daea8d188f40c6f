/*
 * Gives the native view the ad with a fresh listener, and settles the reward in HideWithResult,
 * where the disposed check lets only the first hide count.
 */
#include "framework/crosspromo/ads/Rewarded.h"

#include "engine/native/NativeClasses.h"
#include "framework/crosspromo/ads/RewardedAndroidListner.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::CrossPromo {

Rewarded::Rewarded(Creatives creatives) : WebViewAd(AdUnit::Rewarded, std::move(creatives)) {}

Rewarded::~Rewarded() = default;

void Rewarded::NativeShow(const std::string& contentJson) {
  listener_ = std::make_shared<RewardedAndroidListner>();
  Engine::NativeClasses::CallStatic(WebView::RewardedClass, WebView::ShowRewardedMethod,
                                    {Identifier(), LocalHostAssetUrl(), contentJson, listener_->Listener()});
}

void Rewarded::Hide() {
  HideWithResult(false);
  // HideWithResult has already marked the ad disposed; this call is still needed so that the
  // controller forgets an ad that was never shown.
  Dispose();
}

void Rewarded::HideWithResult(bool grantReward) {
  if (IsDestroyed()) return;
  MarkDisposed();
  grantReward_ = grantReward;
  HiddenWithResult.Raise(grantReward);
  Raise(Hidden);
}

}  // namespace Halvorn::CrossPromo
