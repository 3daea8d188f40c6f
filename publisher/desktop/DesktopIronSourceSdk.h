#pragma once
// The IronSource SDK on the desktop, over the house ads: after Init it loads rewarded videos by
// itself and reports their availability (a failed load is tried again after a few seconds, a shown
// video is followed by the next load); interstitials and banners load on request. Each load takes
// the house network's latency and fills at its fill rate; a placement capped in the manifest is
// capped here. Shows go through the network's presenter for the placement, and every answer is an
// SDK event in a later frame. A rewarded video watched to its end reports its reward before its
// close; a banner shows as it loads. Each impression reports the house record (network "house",
// the format as the ad unit, the creative as the instance name, the revenue in US dollars).
// Main thread.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "publisher/ads/ironsource/IronSourceSdk.h"
#include "publisher/house/HouseAdClient.h"

namespace Tarnwick::HyperCasual::Desktop {

class DesktopIronSourceSdk final : public IronSource::IIronSourceSdk {
 public:
  static constexpr float VideoRetrySeconds = 5;

  explicit DesktopIronSourceSdk(House::HouseAdClient::NetworkFactory makeNetwork);

  void SetSegment(const IronSource::Segment& segment) override { segment_ = segment; }
  void SetClientSideCallbacks(bool) override {}
  void SetConsent(bool consent) override { consent_ = consent; }
  void SetMetaData(const std::string& key, const std::string& value) override { metaData_.emplace_back(key, value); }
  void Init(const std::string& appKey) override;
  void OnApplicationPause(bool) override {}

  void LoadInterstitial() override;
  bool IsInterstitialReady() const override;
  bool IsInterstitialPlacementCapped(const std::string& placement) const override;
  void ShowInterstitial(const std::string& placement) override;

  bool IsRewardedVideoAvailable() const override;
  bool IsRewardedVideoPlacementCapped(const std::string& placement) const override;
  void ShowRewardedVideo(const std::string& placement) override;

  void LoadBanner(IronSource::BannerSize size, IronSource::BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;

  bool Initialized() const { return initialized_; }
  std::optional<bool> Consent() const { return consent_; }
  const IronSource::Segment& SentSegment() const { return segment_; }
  const std::vector<std::pair<std::string, std::string>>& MetaData() const { return metaData_; }

 private:
  void LoadVideo();
  void TrackImpression(const House::HouseAdReport& shown);

  House::HouseAdClient house_;
  bool initialized_ = false;
  std::optional<bool> consent_;
  IronSource::Segment segment_;
  std::vector<std::pair<std::string, std::string>> metaData_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
