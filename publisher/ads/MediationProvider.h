#pragma once
// What the ads providers over mediation SDKs share: the waits they run as routines on their own
// component (a frame, a span of real time, the growing wait before a failed load is tried again),
// the rewarded video's course (its counters in the preference store, the failure a frame later,
// the reward decided a second of real time after the close, whatever the order in which the SDK
// reports "closed" and "rewarded" within it), the banner's course over the SDK's own banner calls,
// and the "ad_impression" analytics event. Main thread.
//
// The banner is loaded when wanted. A load raises BannerShowEvent, and a second one when the
// banner is still wanted; one no longer wanted is hidden, BannerHideEvent following a frame later.
// A failed load raises BannerIsNotShownEvent and, while the banner is wanted, is tried again after
// failCount x 2 s of real time, at most 60 s; a load sets the count back.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "publisher/ads/IAdsProvider.h"

namespace Tarnwick::HyperCasual {

class MediationProvider : public Engine::Component, public IAdsProvider {
 public:
  static constexpr float RewardDecisionSeconds = 1;
  static constexpr float RetryStepSeconds = 2;
  static constexpr float MaxBannerRetrySeconds = 60;

  bool IsVideoShowed() override { return isVideoShowed_; }
  // Nothing before the SDK can take banner calls, or while a banner loads.
  void ShowBanner() override;
  // While a banner loads it is no longer wanted; a loaded one is hidden.
  void HideBanner() override;

 protected:
  // What an impression tells analytics.
  struct AdImpression {
    std::string platform;
    std::string source;
    std::string format;
    std::string unitName;
    std::string currency;
    std::optional<double> revenue;  // none: 0
  };

  // Runs `call` in the next frame, or after `seconds` of real time.
  void NextFrame(std::function<void()> call);
  void AfterRealtime(float seconds, std::function<void()> call);
  // After failCount x 2 s of real time (at most `maxSeconds` when above 0): one more failure
  // counted, and `load` run. `failCount` is a member of the provider; a load sets it back to 0.
  void Retry(int& failCount, float maxSeconds, std::function<void()> load);

  // An interstitial that could not start ends with AdFailEvent a frame later.
  void FailAdNextFrame();
  // A video show starts: it is on screen, GetVideoRequestEvent, no reward yet, one more shown.
  void BeginVideoShow();
  // A video that could not start ends with VideoFailEvent(placement) a frame later.
  void FailVideoNextFrame(std::string placement);
  // A started video failed to play: off screen, one shown fewer, and it ends a frame later.
  void OnVideoShowFailed();
  // After a video's close: a second of real time later it ends with VideoSuccessEvent when it was
  // rewarded by then, else with VideoCaneceledEvent, counted as cancelled.
  void DecideReward();

  static void SendAdImpressionEvent(const AdImpression& impression);

  // The SDK's side of the banner. The calls are made only while BannerSdkReady answers true.
  virtual bool BannerSdkReady() const = 0;
  virtual void RequestBanner() = 0;
  virtual void SetBannerVisible(bool visible) = 0;
  virtual void DestroyBanner() = 0;
  // What the provider hears from its SDK.
  void OnBannerLoaded();
  void OnBannerFailed();

  bool wasRewarded_ = false;
  bool isVideoShowed_ = false;
  std::string lastRewardedPlacement_;
  bool isBannerVisible_ = false;
  bool isBannerCached_ = false;
  bool bannerShowed_ = false;  // the banner is wanted
  bool isBannerCaching_ = false;

 private:
  void LoadBanner();
  void HideLoadedBanner();

  int bannerFailCount_ = 0;
};

}  // namespace Tarnwick::HyperCasual
