#pragma once
// The MoPub mediation SDK as its provider uses it: the calls the provider makes and the events
// the SDK raises, all on the main thread. Ads are asked for by ad unit identifier. The provider is
// given its SDK: on a phone a binding of the real one, in tests a scripted form.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "publisher/impressions/ImpressionData.h"

namespace Tarnwick::HyperCasual::MoPub {

enum class LogLevel { None = 0, Debug = 1, Info = 2 };

// One mediated network: its adapter configuration class and the settings handed to it.
struct MediatedNetworkConfiguration {
  std::string adapterConfigurationClassName;
  std::map<std::string, std::string> mediatedNetworkConfiguration;
};

struct SdkConfiguration {
  std::string adUnitId;
  LogLevel logLevel = LogLevel::None;
  std::vector<MediatedNetworkConfiguration> mediatedNetworks;
};

enum class AdPosition { BottomCenter = 0 };

struct AdSize {
  int width = 320;
  int height = 50;
};

// What the SDK reports with an impression.
struct Impression {
  std::string adUnitId;
  std::string adUnitName;
  std::string adUnitFormat;
  std::string networkName;
  std::string currency;
  std::optional<double> publisherRevenue;
  HyperCasual::ImpressionData raw;  // every key and value as the SDK has them
};

class IMoPubSdk : public Engine::EventSource<IMoPubSdk> {
 public:
  virtual ~IMoPubSdk() = default;

  // Start: the plug-ins for the ad units, then the SDK; SdkInitialized follows.
  virtual void LoadPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
  virtual void InitializeSdk(const SdkConfiguration& configuration) = 0;
  virtual bool IsSdkInitialized() const = 0;
  virtual void GrantConsent() = 0;
  virtual void RevokeConsent() = 0;

  virtual void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitialAd(const std::string& adUnitId) = 0;

  // Latitude and longitude 99999 give no location.
  virtual void RequestRewardedVideo(const std::string& adUnitId, const std::string& keywords,
                                    const std::string& userDataKeywords, double latitude, double longitude,
                                    const std::string& customerId) = 0;
  virtual bool HasRewardedVideo(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedVideo(const std::string& adUnitId) = 0;

  virtual void RequestBanner(const std::string& adUnitId, AdPosition position, AdSize size,
                             const std::string& keywords) = 0;
  virtual void ShowBanner(const std::string& adUnitId, bool visible) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;

  Engine::Event<IMoPubSdk> SdkInitialized;
  Engine::Event<IMoPubSdk, std::string, Impression> ImpressionTracked;  // ad unit, impression

  // The ad unit of each.
  Engine::Event<IMoPubSdk, std::string> RewardedVideoLoaded;
  Engine::Event<IMoPubSdk, std::string, std::string> RewardedVideoFailed;  // ad unit, error
  Engine::Event<IMoPubSdk, std::string> RewardedVideoExpired;
  Engine::Event<IMoPubSdk, std::string> RewardedVideoShown;
  Engine::Event<IMoPubSdk, std::string, std::string> RewardedVideoFailedToPlay;           // ad unit, error
  Engine::Event<IMoPubSdk, std::string, std::string, float> RewardedVideoReceivedReward;  // unit, label, amount
  Engine::Event<IMoPubSdk, std::string> RewardedVideoClosed;

  Engine::Event<IMoPubSdk, std::string> InterstitialLoaded;
  Engine::Event<IMoPubSdk, std::string, std::string> InterstitialFailed;  // ad unit, error
  Engine::Event<IMoPubSdk, std::string> InterstitialDismissed;
  Engine::Event<IMoPubSdk, std::string> InterstitialExpired;
  Engine::Event<IMoPubSdk, std::string> InterstitialShown;
  Engine::Event<IMoPubSdk, std::string> InterstitialClicked;

  Engine::Event<IMoPubSdk, std::string, float> AdLoaded;        // banner: ad unit, height
  Engine::Event<IMoPubSdk, std::string, std::string> AdFailed;  // banner: ad unit, error
  Engine::Event<IMoPubSdk, std::string> AdClicked;              // banner
};

}  // namespace Tarnwick::HyperCasual::MoPub
