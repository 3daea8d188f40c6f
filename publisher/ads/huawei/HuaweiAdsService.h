#pragma once
// The ads provider of the Huawei storefront build, over the native Huawei Ads class. Its unit
// identifiers and test mode come from the packaged configuration (the identifier list handed to
// Initialize is not used); a kind whose identifier is missing is never loaded. The native class
// calls back through a HuaweiAdsComponent proxy under the name the class gives, and the load
// waits run on that proxy. Every load of an interstitial or a video first waits the kind's delay
// of real time: 0.5 s, doubled by each failed load, back to 0.5 s once a load fills; failed video
// loads always retry, failed interstitial loads only with automatic caching. A video's reward is
// reported as soon as the SDK reports it. A show that cannot start ends a frame later
// (AdFailEvent, VideoFailEvent); an interstitial asked for while one is on screen is ignored.
// Display, video failure and banner click events carry the unit identifiers, not the game's
// placements. A scene component; main thread.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "publisher/ads/EndOfFrameCalls.h"
#include "publisher/ads/IAdsProvider.h"
#include "publisher/ads/huawei/HuaweiAdsComponent.h"
#include "publisher/native/HuaweiAdsNative.h"

namespace Tarnwick::HyperCasual {

class HuaweiAdsService final : public Engine::Component, public IAdsProvider {
 public:
  static constexpr const char* ObjectName = "HuaweiAdsService";
  static constexpr const char* InterstitialIdKey = "HUAWEI_ADS_INTERSTITIAL_ID";
  static constexpr const char* VideoIdKey = "HUAWEI_ADS_VIDEO_ID";
  static constexpr const char* BannerIdKey = "HUAWEI_ADS_BANNER_ID";
  static constexpr float FirstLoadDelaySeconds = 0.5f;

  void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) override;
  void SetConsent(bool hasConsent) override { hasConsent_ = hasConsent; }
  void StartCachingInterstitial() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowAdWithLocation(const std::string& placement) override;
  bool IsVideoAvailable(const std::string& placement) override;
  bool IsVideoShowed() override;
  void ShowVideo(const std::string& placement) override;
  void ShowBanner() override;
  void HideBanner() override;

  // The wait before the next load of each kind, in seconds.
  float InterstitialLoadDelay() const { return interstitial_.delay; }
  float VideoLoadDelay() const { return video_.delay; }
  // Where the one-frame waits run (tests); null is the framework's scene host.
  void SetSceneHost(EndOfFrameCalls::HostSource hostSource) { frameCalls_.SetHostSource(std::move(hostSource)); }

  void OnDestroy() override;

  static void RegisterTypes();

 private:
  using NativeQuery = bool (Bridge::HuaweiAdsNative::*)() const;
  using NativeCall = void (Bridge::HuaweiAdsNative::*)() const;
  // One full-screen kind's loading: its delay, and whether a wait or a native load is running.
  struct Loading {
    const char* kind;
    NativeQuery isLoaded;
    NativeCall load;
    NativeQuery isLoading;  // none: only this service's own mark tells
    std::string unitId{};
    float delay = FirstLoadDelaySeconds;
    bool waiting = false;
    bool inFlight = false;
  };

  static void Trace(const char* operation);
  bool Attach();
  void ReadUnitIds();
  void SetCallbacks(HuaweiAdsComponent& proxy);

  bool IsLoaded(const Loading& loading) const;
  bool IsLoading(const Loading& loading) const;
  // After the kind's delay, a native load, unless one is loaded or already coming.
  void StartLoading(Loading& loading);
  // A native load now, unless one is loaded or already coming.
  void LoadNow(Loading& loading);
  void LoadSucceeded(Loading& loading);
  void LoadFailed(Loading& loading);

  void OnBannerLoadSucceeded();

  std::optional<Bridge::HuaweiAdsNative> native_;
  std::string sceneObjectName_;
  Engine::Handle<HuaweiAdsComponent> proxy_;
  bool hasConsent_ = false;
  Loading interstitial_{"interstitial", &Bridge::HuaweiAdsNative::IsInterstitialLoaded,
                        &Bridge::HuaweiAdsNative::LoadInterstitial, &Bridge::HuaweiAdsNative::IsInterstitialLoading};
  Loading video_{"rewarded video", &Bridge::HuaweiAdsNative::IsRewardedVideoLoaded,
                 &Bridge::HuaweiAdsNative::LoadRewardedVideo, nullptr};
  std::string bannerId_;
  bool shouldAutoloadInterstitials_ = false;
  bool interstitialOnScreen_ = false;
  bool bannerWanted_ = false;
  bool bannerLoading_ = false;
  EndOfFrameCalls frameCalls_{ObjectName};
};

}  // namespace Tarnwick::HyperCasual
