/*
 * Wraps the native Huawei Ads instance and forwards loading, showing and state questions to it.
 * GetInstance is the way in, because the constructor is private; Initialize then passes the ad
 * unit identifiers. Copies of the wrapper share one native object. Load and show calls return
 * nothing, so their outcome is learned from the callbacks or the state questions.
 */
#include "publisher/native/HuaweiAdsNative.h"

#include "engine/native/NativeClasses.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual::Bridge {

std::optional<HuaweiAdsNative> HuaweiAdsNative::GetInstance() {
  // Checked first, so a build without the class gets none before any static call is tried.
  if (!IsLoadable(ClassName)) return std::nullopt;
  auto object = Engine::NativeClasses::CallStatic(ClassName, "getInstance").AsObject();
  // Keeps null out of the wrapper: the methods below use object_ without checking it.
  if (!object) return std::nullopt;
  return HuaweiAdsNative(std::move(object));
}

// Static, so the callback object's name can be read before an instance is obtained.
std::string HuaweiAdsNative::CallbackObjectName() { return ReadStaticField(ClassName, CallbackObjectField).AsText(); }

// All three identifiers are strings, so swapping them still compiles; keep the order interstitial,
// video, banner.
void HuaweiAdsNative::Initialize(const std::string& interstitialId, const std::string& videoId,
                                 const std::string& bannerId) const {
  object_->Call("initialize", {interstitialId, videoId, bannerId});
}
void HuaweiAdsNative::SetTestMode(bool testMode) const { object_->Call("setTestMode", {testMode}); }
void HuaweiAdsNative::SetConsent(bool consent) const { object_->Call("setConsent", {consent}); }
void HuaweiAdsNative::LoadInterstitial() const { object_->Call("loadInterstitial"); }
// Asks the native object at each call, so the answer is not a remembered state.
bool HuaweiAdsNative::IsInterstitialLoaded() const { return object_->Call("isInterstitialLoaded").AsBool(); }
bool HuaweiAdsNative::IsInterstitialLoading() const { return object_->Call("isInterstitialLoading").AsBool(); }
void HuaweiAdsNative::ShowInterstitial() const { object_->Call("showInterstitial"); }
void HuaweiAdsNative::LoadRewardedVideo() const { object_->Call("loadRewardedVideo"); }
bool HuaweiAdsNative::IsRewardedVideoLoaded() const { return object_->Call("isRewardedVideoLoaded").AsBool(); }
bool HuaweiAdsNative::IsRewardedVideoShown() const { return object_->Call("isRewardedVideoShown").AsBool(); }
void HuaweiAdsNative::ShowRewardedVideo() const { object_->Call("showRewardedVideo"); }
void HuaweiAdsNative::LoadBanner() const { object_->Call("loadBanner"); }
void HuaweiAdsNative::ShowBanner() const { object_->Call("showBanner"); }
bool HuaweiAdsNative::IsBannerLoaded() const { return object_->Call("isBannerLoaded").AsBool(); }
void HuaweiAdsNative::HideBanner() const { object_->Call("hideBanner"); }

}  // namespace Tarnwick::HyperCasual::Bridge
