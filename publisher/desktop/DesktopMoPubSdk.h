#pragma once
// The MoPub SDK on the desktop, over the house ads: it reports itself initialized a frame after
// InitializeSdk, loads each ad unit's ad from the house network (its latency and fill rate), shows
// it through the network's presenter with the ad unit as the placement (so a cap in the manifest
// applies to an ad unit), and answers with the SDK's events, every one in a later frame. A
// rewarded video watched to its end reports its reward just before its close; a banner shows as it
// loads. Each impression is tracked with the house record (network "house", the format as
// "interstitial", "rewarded" or "banner", the creative as the ad unit name, the revenue in US
// dollars). Main thread.

#include <map>
#include <string>
#include <vector>

#include "publisher/ads/mopub/MoPubSdk.h"
#include "publisher/house/HouseAdClient.h"

namespace Tarnwick::HyperCasual::Desktop {

class DesktopMoPubSdk final : public MoPub::IMoPubSdk {
 public:
  explicit DesktopMoPubSdk(House::HouseAdClient::NetworkFactory makeNetwork);

  void LoadPluginsForAdUnits(const std::vector<std::string>&) override {}
  void InitializeSdk(const MoPub::SdkConfiguration& configuration) override;
  bool IsSdkInitialized() const override { return initialized_; }
  void GrantConsent() override { consent_ = true; }
  void RevokeConsent() override { consent_ = false; }

  void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitialAd(const std::string& adUnitId) override;

  void RequestRewardedVideo(const std::string& adUnitId, const std::string& keywords,
                            const std::string& userDataKeywords, double latitude, double longitude,
                            const std::string& customerId) override;
  bool HasRewardedVideo(const std::string& adUnitId) const override;
  void ShowRewardedVideo(const std::string& adUnitId) override;

  void RequestBanner(const std::string& adUnitId, MoPub::AdPosition position, MoPub::AdSize size,
                     const std::string& keywords) override;
  void ShowBanner(const std::string& adUnitId, bool visible) override;
  void DestroyBanner(const std::string& adUnitId) override;

  bool ConsentGranted() const { return consent_; }

 private:
  // The ad unit of the format's last request or show.
  const std::string& Unit(House::HouseAdFormat format) const;
  void Load(House::HouseAdFormat format, const std::string& adUnitId);
  bool Ready(House::HouseAdFormat format, const std::string& adUnitId) const;
  void Show(House::HouseAdFormat format, const std::string& adUnitId);
  void TrackImpression(const House::HouseAdReport& shown);

  House::HouseAdClient house_;
  std::map<House::HouseAdFormat, std::string> units_;
  bool initialized_ = false;
  bool consent_ = false;
  float bannerHeight_ = 50;
};

}  // namespace Tarnwick::HyperCasual::Desktop
