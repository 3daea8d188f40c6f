#pragma once
// A scripted IronSource SDK: it records the calls it gets and answers them frames later, as the
// script says: whether each interstitial or banner load fills, which placements are capped,
// whether a rewarded video is available, and how each show goes (fails, closes after some frames,
// rewards at a chosen frame before or after the close, reports an impression). Any event can also
// be raised at a chosen frame through Emit.

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "publisher/ads/ironsource/IronSourceSdk.h"
#include "tests/support/FrameCalls.h"

namespace Halvorn::Testing {

class ScriptedIronSourceSdk final : public Tarnwick::HyperCasual::IronSource::IIronSourceSdk {
 public:
  using ImpressionData = Tarnwick::HyperCasual::IronSource::ImpressionData;

  struct Show {
    bool fails = false;
    int closeAfter = 2;           // frames from opening to closing
    std::optional<int> rewardAt;  // frames from opening; none: no reward
    std::optional<ImpressionData> impression;
  };

  // Script
  int loadFrames = 1;
  std::deque<bool> interstitialFills;  // one per load, in order; none left: it fills
  std::deque<bool> bannerFills;
  std::set<std::string> capped;
  Show interstitialShow;
  Show videoShow;

  // Becomes available (or not) `frames` from now, with the SDK's availability event.
  void SetVideoAvailable(bool available, int frames = 0) {
    frames_.After(frames, [this, available] {
      videoAvailable_ = available;
      Raise(RewardedVideoAvailabilityChanged, available);
    });
  }
  template <class Event, class... Args>
  void Emit(int frames, Event& event, Args... args) {
    frames_.After(frames, [&event, args...] { Raise(event, args...); });
  }

  // Record
  std::vector<std::string> calls;
  Tarnwick::HyperCasual::IronSource::Segment segment;
  std::vector<std::pair<std::string, std::string>> metaData;
  std::optional<bool> consent;
  std::string appKey;
  bool bannerVisible = false;

  void SetSegment(const Tarnwick::HyperCasual::IronSource::Segment& s) override {
    calls.push_back("SetSegment");
    segment = s;
  }
  void SetClientSideCallbacks(bool enabled) override {
    calls.push_back(std::string("SetClientSideCallbacks ") + (enabled ? "true" : "false"));
  }
  void SetConsent(bool value) override {
    calls.push_back(std::string("SetConsent ") + (value ? "true" : "false"));
    consent = value;
  }
  void SetMetaData(const std::string& key, const std::string& value) override {
    calls.push_back("SetMetaData " + key + "=" + value);
    metaData.emplace_back(key, value);
  }
  void Init(const std::string& key) override {
    calls.push_back("Init " + key);
    appKey = key;
  }
  void OnApplicationPause(bool paused) override {
    calls.push_back(std::string("OnApplicationPause ") + (paused ? "true" : "false"));
  }

  void LoadInterstitial() override {
    calls.push_back("LoadInterstitial");
    const bool fills = NextFill(interstitialFills);
    frames_.After(loadFrames, [this, fills] {
      interstitialReady_ = fills;
      if (fills)
        Raise(InterstitialAdReady);
      else
        Raise(InterstitialAdLoadFailed, std::string("no fill"));
    });
  }
  bool IsInterstitialReady() const override { return interstitialReady_; }
  bool IsInterstitialPlacementCapped(const std::string& placement) const override { return capped.contains(placement); }
  void ShowInterstitial(const std::string& placement) override {
    calls.push_back("ShowInterstitial " + placement);
    if (!interstitialReady_ || interstitialShow.fails) {
      frames_.After(0, [this] { Raise(InterstitialAdShowFailed, std::string("show failed")); });
      return;
    }
    interstitialReady_ = false;
    const Show show = interstitialShow;
    frames_.After(0, [this, show] {
      Raise(InterstitialAdOpened);
      Raise(InterstitialAdShowSucceeded);
      if (show.impression) Raise(ImpressionSucceeded, *show.impression);
    });
    frames_.After(show.closeAfter, [this] { Raise(InterstitialAdClosed); });
  }

  bool IsRewardedVideoAvailable() const override { return videoAvailable_; }
  bool IsRewardedVideoPlacementCapped(const std::string& placement) const override {
    return capped.contains(placement);
  }
  void ShowRewardedVideo(const std::string& placement) override {
    calls.push_back("ShowRewardedVideo " + placement);
    if (!videoAvailable_ || videoShow.fails) {
      frames_.After(0, [this] { Raise(RewardedVideoAdShowFailed, std::string("show failed")); });
      return;
    }
    videoAvailable_ = false;
    const Show show = videoShow;
    frames_.After(0, [this, show] {
      Raise(RewardedVideoAdOpened);
      Raise(RewardedVideoAdStarted);
      if (show.impression) Raise(ImpressionSucceeded, *show.impression);
    });
    if (show.rewardAt)
      frames_.After(*show.rewardAt, [this, placement] {
        Raise(RewardedVideoAdRewarded, Tarnwick::HyperCasual::IronSource::Placement{placement, "coins", 1});
      });
    frames_.After(show.closeAfter, [this] {
      Raise(RewardedVideoAdEnded);
      Raise(RewardedVideoAdClosed);
    });
  }

  void LoadBanner(Tarnwick::HyperCasual::IronSource::BannerSize,
                  Tarnwick::HyperCasual::IronSource::BannerPosition) override {
    calls.push_back("LoadBanner");
    const bool fills = NextFill(bannerFills);
    frames_.After(loadFrames, [this, fills] {
      if (fills) {
        bannerVisible = true;  // the SDK shows a banner as it loads
        Raise(BannerAdLoaded);
      } else {
        Raise(BannerAdLoadFailed, std::string("no fill"));
      }
    });
  }
  void DisplayBanner() override {
    calls.push_back("DisplayBanner");
    bannerVisible = true;
  }
  void HideBanner() override {
    calls.push_back("HideBanner");
    bannerVisible = false;
  }
  void DestroyBanner() override {
    calls.push_back("DestroyBanner");
    bannerVisible = false;
  }

 private:
  FrameCalls frames_;
  bool interstitialReady_ = false;
  bool videoAvailable_ = false;
};

}  // namespace Halvorn::Testing
