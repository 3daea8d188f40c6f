#pragma once
// The names both sides of the web-view ads agree on: the native classes that draw the banner, the
// interstitial and the rewarded ad, their methods, the receiver objects and messages of their
// reports, and the rewarded ad's listener with its event names.

namespace Halvorn::CrossPromo::WebView {

inline constexpr const char* BannerClass = "com.tarnwick.crosspromotion.WebViewBanner";
inline constexpr const char* InterstitialClass = "com.tarnwick.crosspromotion.WebViewInterstitial";
inline constexpr const char* RewardedClass = "com.tarnwick.crosspromotion.WebViewRewarded";

// Show methods take the ad's identifier, the host page's local path and the content JSON; the
// rewarded one also a listener.
inline constexpr const char* ShowBannerMethod = "ShowBanner";
inline constexpr const char* HideBannerMethod = "HideBanner";
inline constexpr const char* UnloadBannerMethod = "UnloadBanner";
inline constexpr const char* ShowInterstitialMethod = "ShowInterstitial";
inline constexpr const char* ShowRewardedMethod = "ShowRewarded";

// Banner reports, each with the banner's identifier, to this receiver.
inline constexpr const char* BannerProxyName = "core_CrossPromo_banners";
inline constexpr const char* OnBannerShown = "OnBannerShown";
inline constexpr const char* OnBannerFailedToShow = "OnBannerFailedToShow";
inline constexpr const char* OnBannerClicked = "OnBannerClicked";
inline constexpr const char* OnBannerOverriden = "OnBannerOverriden";
inline constexpr const char* OnBannerUnloaded = "OnBannerUnloaded";

// Interstitial reports, each with the ad's identifier, to this receiver.
inline constexpr const char* InterstitialProxyName = "core_CrossPromo_Interstitials";
inline constexpr const char* OnAdShown = "OnAdShown";
inline constexpr const char* OnAdFailedToShow = "OnAdFailedToShow";
inline constexpr const char* OnAdClicked = "OnAdClicked";
inline constexpr const char* OnAdHidden = "OnAdHidden";

// The rewarded ad's listener: one method of three texts (ad identifier, event name, data).
inline constexpr const char* ListenerInterface = "com.tarnwick.crosspromotion.WebViewAdEventListner";
inline constexpr const char* OnAdEventReceived = "OnAdEventReceived";
// Event names; "shown" and "hidden" carry "true" or "false" as data (shown: success; hidden:
// the reward was earned).
inline constexpr const char* ClickEvent = "click";
inline constexpr const char* ShownEvent = "shown";
inline constexpr const char* HiddenEvent = "hidden";
inline constexpr const char* OverrideEvent = "override";
inline constexpr const char* UnloadedEvent = "unloaded";

}  // namespace Halvorn::CrossPromo::WebView
