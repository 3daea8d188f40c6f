#pragma once
// The ads provider over the MoPub mediation SDK. Before the SDK reports itself initialized every
// load, readiness and show answers at once (not ready); a show it cannot start then ends with
// AdFailEvent or VideoFailEvent a frame later, so every request ends. At most one load per
// full-screen kind is in flight; a failed load is tried again after failCount x 2 s of real time.
// A rewarded video's reward is decided 1 s of real time after its close (plus a frame), whatever
// the order of "closed" and "rewarded"; "devid_showed_video" and "devid_canceled_video" count
// the videos. The banner (bottom centre, 320 x 50) is loaded when wanted and retried after
// failures on the same growing wait, at most 60 s. Impressions go to the impression tracker and
// to analytics ("ad_impression"). A scene component; main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Handle.h"
#include "publisher/ads/MediationProvider.h"
#include "publisher/ads/mopub/MoPubSdk.h"
#include "publisher/impressions/AdImpressionTracker.h"

namespace Tarnwick::HyperCasual {

class MoPubProvider final : public MediationProvider {
 public:
  static constexpr const char* ObjectName = "MoPubProvider";
  static constexpr const char* MediationName = "MoPub";
  static constexpr double NoLocation = 99999;

  // The SDK it works over; before Initialize. Without one it takes the platform's
  // (MediationSdks::MoPubSdk()).
  void SetSdk(std::shared_ptr<MoPub::IMoPubSdk> sdk) { sdk_ = std::move(sdk); }

  void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) override;
  void SetConsent(bool hasConsent) override { consent_ = hasConsent; }
  void StartCachingInterstitial() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowAdWithLocation(const std::string& placement) override;
  bool IsVideoAvailable(const std::string& placement) override;
  void ShowVideo(const std::string& placement) override;

  // Consent given again resends the data-processing options; withdrawn changes nothing.
  void ChangeConsent(bool changeConsent);
  bool IsAdShowed() const { return isAdShow_; }
  AdImpressionTracker* ImpressionTracker() const { return impressionTracker_.Get(); }

  static void RegisterTypes();

 private:
  bool Initialized() const { return sdk_ && sdk_->IsSdkInitialized(); }
  void Subscribe();
  void OnSdkInitialized();
  void OnImpression(const MoPub::Impression& impression);

  void LoadInterstitial();
  void OnInterstitialFailed();
  void OnInterstitialDismissed();
  void LoadVideo();
  void OnVideoClosed();

  bool BannerSdkReady() const override;
  void RequestBanner() override;
  void SetBannerVisible(bool visible) override;
  void DestroyBanner() override;

  std::shared_ptr<MoPub::IMoPubSdk> sdk_;
  Engine::ConnectionGroup sdkConnections_;
  bool consent_ = false;
  bool autoInterstitialCaching_ = false;
  bool isAdShow_ = false;
  bool whileCachingInterstitial_ = false;
  bool whileVideoCaching_ = false;
  std::string lastInterstitialPlacement_;
  int videoFailCount_ = 0;
  int interstitialFailCoint_ = 0;
  std::string rewardedId_;
  std::string interstitialId_;
  std::string bannerId_;
  Engine::Handle<AdImpressionTracker> impressionTracker_;
};

}  // namespace Tarnwick::HyperCasual
