/*
 * Records the commands a test's subject gives the SDK as lines of text and returns their outcomes
 * as events raised through a shared frame queue. A load takes its scripted fill when it is
 * requested; when a full-screen load fills, its ad unit becomes ready just before the loaded
 * event. A show uses up that readiness and queues the shown, reward and close events, all counted
 * from the show call. Script fields are read during the call they affect, so set them beforehand.
 * Loads and shows do not wait for initialization.
 */
#pragma once
// A scripted MoPub SDK: it records the calls it gets and answers them frames later, as the script
// says: when the SDK reports itself initialized, whether each interstitial, rewarded video or
// banner load fills, and how each show goes (fails to play, closes after some frames, rewards at
// a chosen frame before or after the close, reports an impression). Any event can also be raised
// at a chosen frame through Emit.

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "publisher/ads/mopub/MoPubSdk.h"
#include "tests/support/FrameCalls.h"

namespace Halvorn::Testing {

class ScriptedMoPubSdk final : public Tarnwick::HyperCasual::MoPub::IMoPubSdk {
 public:
  using Impression = Tarnwick::HyperCasual::MoPub::Impression;

  struct Show {
    bool fails = false;
    int closeAfter = 2;           // frames from showing to closing
    // Counted from the show call, not from the close: with closeAfter 2, a value of 1 rewards
    // before the close and 3 rewards after it.
    std::optional<int> rewardAt;  // frames from showing; none: no reward
    std::optional<Impression> impression;
  };

  // Script
  int initializeFrames = 1;
  int loadFrames = 1;
  std::deque<bool> interstitialFills;  // one per load, in order; none left: it fills
  std::deque<bool> videoFills;
  std::deque<bool> bannerFills;
  Show interstitialShow;
  Show videoShow;

  // The arguments are copied but the event is held by reference, so it must still exist when the
  // chosen frame comes.
  template <class Event, class... Args>
  void Emit(int frames, Event& event, Args... args) {
    frames_.After(frames, [&event, args...] { Raise(event, args...); });
  }

  // Record
  std::vector<std::string> calls;
  std::optional<Tarnwick::HyperCasual::MoPub::SdkConfiguration> configuration;
  // Empty until consent is granted or revoked, so a test can tell no decision from a refusal.
  std::optional<bool> consentGranted;
  // One flag shared by all ad units: showing, hiding or destroying any banner changes it.
  bool bannerVisible = false;

  void LoadPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override {
    std::string call = "LoadPluginsForAdUnits";
    for (const auto& unit : adUnitIds) call += " " + unit;
    calls.push_back(call);
  }
  void InitializeSdk(const Tarnwick::HyperCasual::MoPub::SdkConfiguration& c) override {
    calls.push_back("InitializeSdk " + c.adUnitId);
    configuration = c;
    // The flag is set before the event, so handlers already see IsSdkInitialized return true.
    frames_.After(initializeFrames, [this] {
      initialized_ = true;
      Raise(SdkInitialized);
    });
  }
  bool IsSdkInitialized() const override { return initialized_; }
  void GrantConsent() override {
    calls.push_back("GrantConsent");
    consentGranted = true;
  }
  void RevokeConsent() override {
    calls.push_back("RevokeConsent");
    consentGranted = false;
  }

  void RequestInterstitialAd(const std::string& unit, const std::string&) override {
    calls.push_back("RequestInterstitialAd " + unit);
    // The fill is fixed at the request, not at delivery: with fills {false, true}, the first
    // request fails and the second fills, even if both are pending together.
    const bool fills = NextFill(interstitialFills);
    frames_.After(loadFrames, [this, unit, fills] {
      if (fills) {
        // Ready before the event, so a handler may show the ad straight away. A failed load leaves
        // an earlier ready ad in place.
        readyInterstitials_.insert(unit);
        Raise(InterstitialLoaded, unit);
      } else {
        Raise(InterstitialFailed, unit, std::string("no fill"));
      }
    });
  }
  bool IsInterstitialReady(const std::string& unit) const override { return readyInterstitials_.contains(unit); }
  void ShowInterstitialAd(const std::string& unit) override {
    calls.push_back("ShowInterstitialAd " + unit);
    // erase gives 0 for a unit that was not ready, and it runs before the scripted failure is
    // checked. A show that fails by script therefore still uses up the ad, and the next one needs
    // another filled request. The failure comes through the same event as a failed load, with a
    // different message.
    if (!readyInterstitials_.erase(unit) || interstitialShow.fails) {
      frames_.After(0, [this, unit] { Raise(InterstitialFailed, unit, std::string("show failed")); });
      return;
    }
    // Copied, so changing the script afterwards does not alter the impression of a show already
    // under way.
    const Show show = interstitialShow;
    frames_.After(0, [this, unit, show] {
      Raise(InterstitialShown, unit);
      if (show.impression) Raise(ImpressionTracked, unit, *show.impression);
    });
    frames_.After(show.closeAfter, [this, unit] { Raise(InterstitialDismissed, unit); });
  }

  void RequestRewardedVideo(const std::string& unit, const std::string&, const std::string&, double latitude,
                            double longitude, const std::string&) override {
    // Coordinates are cut toward zero for the record: 52.9 is written as 52 and -0.5 as 0.
    calls.push_back("RequestRewardedVideo " + unit + " " + std::to_string(static_cast<long long>(latitude)) + " " +
                    std::to_string(static_cast<long long>(longitude)));
    const bool fills = NextFill(videoFills);
    frames_.After(loadFrames, [this, unit, fills] {
      if (fills) {
        readyVideos_.insert(unit);
        Raise(RewardedVideoLoaded, unit);
      } else {
        Raise(RewardedVideoFailed, unit, std::string("no fill"));
      }
    });
  }
  bool HasRewardedVideo(const std::string& unit) const override { return readyVideos_.contains(unit); }
  void ShowRewardedVideo(const std::string& unit) override {
    calls.push_back("ShowRewardedVideo " + unit);
    if (!readyVideos_.erase(unit) || videoShow.fails) {
      // Unlike interstitials, a failed show has its own event, separate from the one for failed
      // loads.
      frames_.After(0, [this, unit] { Raise(RewardedVideoFailedToPlay, unit, std::string("play failed")); });
      return;
    }
    const Show show = videoShow;
    frames_.After(0, [this, unit, show] {
      Raise(RewardedVideoShown, unit);
      if (show.impression) Raise(ImpressionTracked, unit, *show.impression);
    });
    if (show.rewardAt)
      frames_.After(*show.rewardAt,
                    [this, unit] { Raise(RewardedVideoReceivedReward, unit, std::string("coins"), 1.0f); });
    frames_.After(show.closeAfter, [this, unit] { Raise(RewardedVideoClosed, unit); });
  }

  void RequestBanner(const std::string& unit, Tarnwick::HyperCasual::MoPub::AdPosition,
                     Tarnwick::HyperCasual::MoPub::AdSize size, const std::string&) override {
    calls.push_back("RequestBanner " + unit + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
    const bool fills = NextFill(bannerFills);
    frames_.After(loadFrames, [this, unit, size, fills] {
      if (fills) {
        bannerVisible = true;  // the SDK shows a banner as it loads
        Raise(AdLoaded, unit, static_cast<float>(size.height));
      } else {
        Raise(AdFailed, unit, std::string("no fill"));
      }
    });
  }
  void ShowBanner(const std::string& unit, bool visible) override {
    calls.push_back("ShowBanner " + unit + (visible ? " true" : " false"));
    bannerVisible = visible;
  }
  void DestroyBanner(const std::string& unit) override {
    calls.push_back("DestroyBanner " + unit);
    // A pending load is not cancelled; if it fills later, it sets the flag to true again.
    bannerVisible = false;
  }

 private:
  FrameCalls frames_;
  bool initialized_ = false;
  // A set holds each unit once, so two fills before a show still allow only one show.
  std::set<std::string> readyInterstitials_;
  std::set<std::string> readyVideos_;
};

}  // namespace Halvorn::Testing
