#pragma once
// The maker's native Huawei Ads class. Its static getInstance() gives the object that loads and
// shows the ads; its static field "callbackObjectName" names the object that receives the
// callbacks, each a message with one text: the interstitial's (OnInterstitialLoadSucceeded,
// OnInterstitialLoadFailed, OnInterstitialOpened, OnInterstitialClicked, OnInterstitialClosed,
// OnInterstitialFailed), the rewarded video's (OnVideoLoadSucceeded, OnVideoLoadFailed,
// OnVideoOpened, OnVideoClicked, OnVideoClosed, OnVideoFinished, OnVideoCancelled,
// OnVideoRewarded, OnVideoFailed) and the banner's (OnBannerLoadSucceeded, OnBannerLoadFailed,
// OnBannerOpened, OnBannerClicked, OnBannerClosed, OnBannerFailed).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/native/NativeObject.h"

namespace Tarnwick::HyperCasual::Bridge {

class HuaweiAdsNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.plugins.huawei.ads.HuaweiAds";
  static constexpr const char* CallbackObjectField = "callbackObjectName";
  static constexpr std::array<const char*, 21> Callbacks = {"OnInterstitialLoadSucceeded",
                                                            "OnInterstitialLoadFailed",
                                                            "OnInterstitialOpened",
                                                            "OnInterstitialClicked",
                                                            "OnInterstitialClosed",
                                                            "OnInterstitialFailed",
                                                            "OnVideoLoadSucceeded",
                                                            "OnVideoLoadFailed",
                                                            "OnVideoOpened",
                                                            "OnVideoClicked",
                                                            "OnVideoClosed",
                                                            "OnVideoFinished",
                                                            "OnVideoCancelled",
                                                            "OnVideoRewarded",
                                                            "OnVideoFailed",
                                                            "OnBannerLoadSucceeded",
                                                            "OnBannerLoadFailed",
                                                            "OnBannerOpened",
                                                            "OnBannerClicked",
                                                            "OnBannerClosed",
                                                            "OnBannerFailed"};

  // The class's instance; none when the class is missing or gives none.
  static std::optional<HuaweiAdsNative> GetInstance();
  // The name of the object its callbacks go to; empty when the class names none.
  static std::string CallbackObjectName();

  void Initialize(const std::string& interstitialId, const std::string& videoId, const std::string& bannerId) const;
  void SetTestMode(bool testMode) const;
  void SetConsent(bool consent) const;
  void LoadInterstitial() const;
  bool IsInterstitialLoaded() const;
  bool IsInterstitialLoading() const;
  void ShowInterstitial() const;
  void LoadRewardedVideo() const;
  bool IsRewardedVideoLoaded() const;
  bool IsRewardedVideoShown() const;
  void ShowRewardedVideo() const;
  void LoadBanner() const;
  void ShowBanner() const;
  bool IsBannerLoaded() const;
  void HideBanner() const;

 private:
  explicit HuaweiAdsNative(std::shared_ptr<Engine::NativeObject> object) : object_(std::move(object)) {}
  std::shared_ptr<Engine::NativeObject> object_;
};

}  // namespace Tarnwick::HyperCasual::Bridge
