#pragma once
// The IronSource mediation SDK as its provider uses it: the calls the provider makes and the
// events the SDK raises, all on the main thread. The SDK loads rewarded videos by itself and
// reports their availability; interstitials and banners are loaded on request. Placements may be
// capped by the SDK's own rules. The provider is given its SDK: on a phone a binding of the real
// one, in tests a scripted form.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "publisher/impressions/ImpressionData.h"

namespace Tarnwick::HyperCasual::IronSource {

// A segment: custom parameters the SDK tags the player with.
struct Segment {
  std::vector<std::pair<std::string, std::string>> customParameters;
};

enum class BannerSize { Smart = 0 };
enum class BannerPosition { Bottom = 0 };

struct ImpressionData {
  std::string adNetwork;
  std::string adUnit;
  std::string instanceName;
  std::optional<double> revenue;
  HyperCasual::ImpressionData allData;  // every key and value as the SDK has them
};

struct Placement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

class IIronSourceSdk : public Engine::EventSource<IIronSourceSdk> {
 public:
  virtual ~IIronSourceSdk() = default;

  virtual void SetSegment(const Segment& segment) = 0;
  virtual void SetClientSideCallbacks(bool enabled) = 0;
  virtual void SetConsent(bool consent) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  virtual void Init(const std::string& appKey) = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual bool IsInterstitialPlacementCapped(const std::string& placement) const = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;

  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual bool IsRewardedVideoPlacementCapped(const std::string& placement) const = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;

  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  Engine::Event<IIronSourceSdk, ImpressionData> ImpressionSucceeded;
  Engine::Event<IIronSourceSdk, std::string> SegmentReceived;  // the segment's name

  Engine::Event<IIronSourceSdk> RewardedVideoAdOpened;
  Engine::Event<IIronSourceSdk, Placement> RewardedVideoAdRewarded;
  Engine::Event<IIronSourceSdk> RewardedVideoAdClosed;
  Engine::Event<IIronSourceSdk, bool> RewardedVideoAvailabilityChanged;
  Engine::Event<IIronSourceSdk> RewardedVideoAdStarted;
  Engine::Event<IIronSourceSdk> RewardedVideoAdEnded;
  Engine::Event<IIronSourceSdk, std::string> RewardedVideoAdShowFailed;  // the error

  Engine::Event<IIronSourceSdk> InterstitialAdReady;
  Engine::Event<IIronSourceSdk, std::string> InterstitialAdLoadFailed;
  Engine::Event<IIronSourceSdk> InterstitialAdOpened;
  Engine::Event<IIronSourceSdk> InterstitialAdClosed;
  Engine::Event<IIronSourceSdk, std::string> InterstitialAdShowFailed;
  Engine::Event<IIronSourceSdk> InterstitialAdShowSucceeded;
  Engine::Event<IIronSourceSdk> InterstitialAdClicked;

  Engine::Event<IIronSourceSdk> BannerAdLoaded;
  Engine::Event<IIronSourceSdk, std::string> BannerAdLoadFailed;
  Engine::Event<IIronSourceSdk> BannerAdClicked;
  Engine::Event<IIronSourceSdk> BannerAdScreenPresented;
  Engine::Event<IIronSourceSdk> BannerAdScreenDismissed;
  Engine::Event<IIronSourceSdk> BannerAdLeftApplication;
};

}  // namespace Tarnwick::HyperCasual::IronSource
