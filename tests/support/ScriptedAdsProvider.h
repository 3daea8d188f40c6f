#pragma once
// An ads provider whose answers a test sets: readiness per kind and placement, the outcome of each
// show (displayed or not, then closed, rewarded, cancelled or failed, at chosen frames after the
// request), whether a banner fills, and a record of every call made to it. It keeps the provider
// contract: no event inside a call or in the frame of the request, one ending per show, an
// interstitial asked for while one is on screen ignored. A scene component, as every provider is;
// its steps run in its Update.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Time.h"
#include "publisher/ads/IAdsProvider.h"

namespace Tarnwick::HyperCasual::Testing {

enum class AdEnding { Close, Reward, Cancel, Fail };

struct ShowScript {
  // Close ends an interstitial, Reward or Cancel a video; Fail ends either.
  AdEnding ending = AdEnding::Close;
  // Frames after the request: the display event (0: never displayed) and the ending (at least 1).
  int displayFrame = 1;
  int endFrame = 2;
  // A click event right after the display.
  bool clicked = false;
};

class ScriptedAdsProvider final : public Engine::Component, public IAdsProvider {
 public:
  // For every placement without an answer of its own.
  void SetInterstitialReady(bool ready) { interstitialReady_ = ready; }
  void SetInterstitialReady(const std::string& placement, bool ready) { interstitialByPlacement_[placement] = ready; }
  void SetVideoReady(bool ready) { videoReady_ = ready; }
  void SetVideoReady(const std::string& placement, bool ready) { videoByPlacement_[placement] = ready; }
  // The outcomes of the next shows of the kind, in order. Without one an interstitial is displayed
  // one frame after the request and closes the frame after; a video the same, rewarded.
  void ScriptInterstitial(ShowScript script) { interstitialScripts_.push_back(script); }
  void ScriptVideo(ShowScript script) { videoScripts_.push_back(script); }
  // Whether a shown banner loads (BannerShowEvent) or fails (BannerIsNotShownEvent), a frame later.
  void SetBannerFills(bool fills) { bannerFills_ = fills; }

  // Every call, in order: its name and its arguments ("ShowVideo level_end", "SetConsent true").
  const std::vector<std::string>& Calls() const { return calls_; }
  // How many calls had that name.
  std::size_t CallCount(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [name](const std::string& call) {
      return call == name || (call.size() > name.size() && call.starts_with(name) && call[name.size()] == ' ');
    }));
  }
  bool InterstitialOnScreen() const { return interstitialOnScreen_; }
  bool BannerVisible() const { return bannerVisible_; }

  void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) override {
    std::string call = "Initialize";
    for (const std::string& id : ids) call += ' ' + id;
    calls_.push_back(call + (autoInterstitialCaching ? " auto" : " manual"));
  }
  void SetConsent(bool hasConsent) override { calls_.push_back(hasConsent ? "SetConsent true" : "SetConsent false"); }
  void StartCachingInterstitial() override { calls_.push_back("StartCachingInterstitial"); }
  bool IsInterstitialReady(const std::string& placement) override {
    calls_.push_back("IsInterstitialReady " + placement);
    return Answer(interstitialByPlacement_, interstitialReady_, placement);
  }
  void ShowAdWithLocation(const std::string& placement) override {
    calls_.push_back("ShowAdWithLocation " + placement);
    if (interstitialOnScreen_) return;
    interstitialOnScreen_ = true;
    const ShowScript script = Next(interstitialScripts_, AdEnding::Close);
    Play(script, placement, false);
  }
  bool IsVideoAvailable(const std::string& placement) override {
    calls_.push_back("IsVideoAvailable " + placement);
    return Answer(videoByPlacement_, videoReady_, placement);
  }
  bool IsVideoShowed() override { return videoOnScreen_; }
  void ShowVideo(const std::string& placement) override {
    calls_.push_back("ShowVideo " + placement);
    if (videoOnScreen_) return;
    if (!Answer(videoByPlacement_, videoReady_, placement)) {
      After(1, [this, placement] { Raise(VideoFailEvent, placement); });
      return;
    }
    videoOnScreen_ = true;
    Play(Next(videoScripts_, AdEnding::Reward), placement, true);
  }
  void ShowBanner() override {
    calls_.push_back("ShowBanner");
    After(1, [this] {
      bannerVisible_ = bannerFills_;
      if (bannerFills_)
        Raise(BannerShowEvent);
      else
        Raise(BannerIsNotShownEvent);
    });
  }
  void HideBanner() override {
    calls_.push_back("HideBanner");
    if (!bannerVisible_) return;
    bannerVisible_ = false;
    After(1, [this] { Raise(BannerHideEvent); });
  }

  void Update() override {
    const std::int64_t now = Engine::Time::FrameCount();
    // A step may add steps; those wait for their own frame.
    auto due = std::stable_partition(steps_.begin(), steps_.end(), [now](const Step& s) { return s.frame <= now; });
    std::vector<Step> run(std::make_move_iterator(steps_.begin()), std::make_move_iterator(due));
    steps_.erase(steps_.begin(), due);
    for (Step& step : run) step.action();
  }

 private:
  struct Step {
    std::int64_t frame;
    std::function<void()> action;
  };

  static bool Answer(const std::map<std::string, bool>& byPlacement, bool fallback, const std::string& placement) {
    const auto it = byPlacement.find(placement);
    return it == byPlacement.end() ? fallback : it->second;
  }
  static ShowScript Next(std::vector<ShowScript>& scripts, AdEnding fallback) {
    if (scripts.empty()) {
      ShowScript script;
      script.ending = fallback;
      return script;
    }
    ShowScript script = scripts.front();
    scripts.erase(scripts.begin());
    return script;
  }
  void After(int frames, std::function<void()> action) {
    steps_.push_back({Engine::Time::FrameCount() + std::max(frames, 1), std::move(action)});
  }

  void Play(const ShowScript& script, const std::string& placement, bool video) {
    const int endFrame = std::max(script.endFrame, 1);
    if (script.displayFrame > 0 && script.displayFrame <= endFrame)
      After(script.displayFrame, [this, placement, video, clicked = script.clicked] {
        if (video)
          Raise(VideoDisplayEvent, placement);
        else
          Raise(InterstitialDisplayEvent, placement);
        if (clicked) video ? Raise(VideoClickEvent) : Raise(InterstitialClickedEvent);
      });
    After(endFrame, [this, placement, video, ending = script.ending] {
      if (video) {
        videoOnScreen_ = false;
        if (ending == AdEnding::Fail)
          Raise(VideoFailEvent, placement);
        else if (ending == AdEnding::Cancel)
          Raise(VideoCaneceledEvent);
        else
          Raise(VideoSuccessEvent);
      } else {
        interstitialOnScreen_ = false;
        if (ending == AdEnding::Fail)
          Raise(AdFailEvent);
        else
          Raise(EndOfAdEvent);
      }
    });
  }

  bool interstitialReady_ = false;
  bool videoReady_ = false;
  std::map<std::string, bool> interstitialByPlacement_;
  std::map<std::string, bool> videoByPlacement_;
  std::vector<ShowScript> interstitialScripts_;
  std::vector<ShowScript> videoScripts_;
  bool bannerFills_ = true;
  bool interstitialOnScreen_ = false;
  bool videoOnScreen_ = false;
  bool bannerVisible_ = false;
  std::vector<std::string> calls_;
  std::vector<Step> steps_;
};

}  // namespace Tarnwick::HyperCasual::Testing
