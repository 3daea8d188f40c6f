#pragma once
// The default ads provider, over the IronSource mediation SDK. Made once per process on an object
// of its name under the SDK object:
//
//   auto& provider = sdkObject.AddComponent<IronSourceProvider>();   // on "IronSourceProvider"
//   provider.SetSdk(sdk);
//   provider.SetConsent(granted);
//   provider.Initialize({appKey}, autoInterstitialCaching);
//
// Initialize makes the impression tracker, tags the player with the segment once (see
// IronSourceSegment.h), hands the SDK the consent ("do_not_sell" in its metadata) and starts it
// with the application key. Loading after failures is the SDK's own; the provider loads an
// interstitial when asked for one that is not ready and after each one shown. A capped placement
// is never ready. A show that cannot start (before Initialize, nothing ready, placement capped)
// ends with AdFailEvent or VideoFailEvent a frame later; an interstitial on screen ignores a
// second request. A rewarded video's reward is decided 1 s of real time after its close. The
// banner is the SDK's adaptive one at the bottom, loaded when wanted; a failed load is tried
// again after failCount x 2 s of real time, at most 60 s, while it is still wanted. The
// application's pauses are forwarded to the SDK. Every impression goes to analytics
// ("ad_impression"), and to the tracker unless "DEVID_DISABLE_SENDING_IMPRESSION_DATA_IS" is
// "TRUE". A scene component; main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Handle.h"
#include "publisher/ads/MediationProvider.h"
#include "publisher/ads/ironsource/IronSourceSdk.h"
#include "publisher/impressions/AdImpressionTracker.h"

namespace Tarnwick::HyperCasual {

class IronSourceProvider final : public MediationProvider {
 public:
  static constexpr const char* ObjectName = "IronSourceProvider";
  static constexpr const char* MediationName = "IronSource";
  static constexpr const char* AnalyticsPlatform = "ironSource";
  static constexpr const char* DoNotSellKey = "do_not_sell";

  // The SDK it works over; before Initialize. Without one it takes the platform's
  // (MediationSdks::IronSourceSdk()).
  void SetSdk(std::shared_ptr<IronSource::IIronSourceSdk> sdk) { sdk_ = std::move(sdk); }

  // ids[0] is the application key; without a key or an SDK nothing starts (an error says so)
  // and every show fails a frame later.
  void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) override;
  void SetConsent(bool hasConsent) override { consent_ = hasConsent; }
  void StartCachingInterstitial() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowAdWithLocation(const std::string& placement) override;
  bool IsVideoAvailable(const std::string& placement) override;
  void ShowVideo(const std::string& placement) override;

  // Consent given resends the data-processing options; either way the SDK gets the answer.
  void ChangeConsent(bool changeConsent);
  bool IsAdShowed() const { return isAdShow_; }
  // The banner is loaded and on screen.
  bool IsBannerShowed() const { return isBannerVisible_ && isBannerCached_; }
  AdImpressionTracker* ImpressionTracker() const { return impressionTracker_.Get(); }

  void OnApplicationPause(bool paused) override;

  static void RegisterTypes();

 private:
  void Subscribe();
  void SubscribeVideo();
  void SubscribeInterstitial();
  void SubscribeBanner();
  void OnImpression(const IronSource::ImpressionData& impression);

  bool Capped(const std::string& placement, bool rewarded) const;
  void LoadInterstitial();
  void OnInterstitialEnded(bool closed);
  bool BannerSdkReady() const override;
  void RequestBanner() override;
  void SetBannerVisible(bool visible) override;
  void DestroyBanner() override;

  std::shared_ptr<IronSource::IIronSourceSdk> sdk_;
  Engine::ConnectionGroup sdkConnections_;
  bool started_ = false;
  bool consent_ = false;
  bool isAdShow_ = false;
  bool whileCachingInterstitial_ = false;
  std::string lastInterstitialPlacement_;
  Engine::Handle<AdImpressionTracker> impressionTracker_;
};

}  // namespace Tarnwick::HyperCasual
