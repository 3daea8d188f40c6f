#pragma once
// A scripted native Huawei Ads class: getInstance() gives an object that records every call (with
// its arguments and the real time it came at) and answers loads and shows by posting the
// callbacks to the object its static field names, frames later (delivered at the frame after
// that), as the script says: whether each interstitial, video or banner load fills, and how each
// show goes (closes after some frames, rewards, is cancelled or fails). A loaded banner is visible
// between showBanner and hideBanner.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/native/NativeMessageRouter.h"
#include "engine/native/NativeObject.h"
#include "engine/time/Time.h"
#include "publisher/native/HuaweiAdsNative.h"
#include "tests/support/FrameCalls.h"
#include "tests/support/ScriptedNativeClass.h"

namespace Halvorn::Testing {

class ScriptedHuaweiAds : public ScriptedNativeClass {
 public:
  enum class VideoEnd { Rewarded, Cancelled, Failed };

  // Script
  std::string callbackObject = "HuaweiAdsProxy";
  int loadFrames = 1;
  std::deque<bool> interstitialFills;  // one per load, in order; none left: it fills
  std::deque<bool> videoFills;
  std::deque<bool> bannerFills;
  int closeAfter = 2;
  VideoEnd videoEnd = VideoEnd::Rewarded;
  // State
  bool bannerVisible = false;

  ScriptedHuaweiAds()
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::HuaweiAdsNative::ClassName),
        instance_(std::make_shared<Engine::NativeObject>(Tarnwick::HyperCasual::Bridge::HuaweiAdsNative::ClassName)) {
    Answer(Tarnwick::HyperCasual::Bridge::HuaweiAdsNative::CallbackObjectField,
           [this](const Engine::NativeArguments&) { return Engine::NativeResult(callbackObject); });
    Answer("getInstance", [this](const Engine::NativeArguments&) { return Engine::NativeResult(instance_); });
    for (const char* method : {"initialize", "setTestMode", "setConsent"})
      Method(method, [](const Engine::NativeArguments&) { return Engine::NativeResult(); });
    Method("loadInterstitial", [this](const Engine::NativeArguments&) {
      Load(interstitialFills, interstitialLoaded_, "OnInterstitialLoadSucceeded", "OnInterstitialLoadFailed");
      return Engine::NativeResult();
    });
    Method("loadRewardedVideo", [this](const Engine::NativeArguments&) {
      Load(videoFills, videoLoaded_, "OnVideoLoadSucceeded", "OnVideoLoadFailed");
      return Engine::NativeResult();
    });
    Method("isInterstitialLoaded",
           [this](const Engine::NativeArguments&) { return Engine::NativeResult(interstitialLoaded_); });
    Method("isInterstitialLoading", [](const Engine::NativeArguments&) { return Engine::NativeResult(false); });
    Method("isRewardedVideoLoaded",
           [this](const Engine::NativeArguments&) { return Engine::NativeResult(videoLoaded_); });
    Method("isRewardedVideoShown",
           [this](const Engine::NativeArguments&) { return Engine::NativeResult(videoShown_); });
    Method("isBannerLoaded", [this](const Engine::NativeArguments&) { return Engine::NativeResult(bannerLoaded_); });
    Method("loadBanner", [this](const Engine::NativeArguments&) {
      Load(bannerFills, bannerLoaded_, "OnBannerLoadSucceeded", "OnBannerLoadFailed");
      return Engine::NativeResult();
    });
    Method("showBanner", [this](const Engine::NativeArguments&) {
      if (bannerLoaded_ && !bannerVisible) PostAfter(0, "OnBannerOpened");
      bannerVisible = bannerLoaded_;
      return Engine::NativeResult();
    });
    Method("hideBanner", [this](const Engine::NativeArguments&) {
      if (bannerVisible) PostAfter(0, "OnBannerClosed");
      bannerVisible = false;
      return Engine::NativeResult();
    });
    Method("showInterstitial", [this](const Engine::NativeArguments&) {
      interstitialLoaded_ = false;
      PostAfter(0, "OnInterstitialOpened");
      PostAfter(closeAfter, "OnInterstitialClosed");
      return Engine::NativeResult();
    });
    Method("showRewardedVideo", [this](const Engine::NativeArguments&) {
      videoLoaded_ = false;
      if (videoEnd == VideoEnd::Failed) {
        PostAfter(0, "OnVideoFailed");
        return Engine::NativeResult();
      }
      videoShown_ = true;
      PostAfter(0, "OnVideoOpened");
      PostAfter(closeAfter, videoEnd == VideoEnd::Rewarded ? "OnVideoRewarded" : "OnVideoCancelled");
      frames_.After(closeAfter, [this] { videoShown_ = false; });
      PostAfter(closeAfter, "OnVideoClosed");
      return Engine::NativeResult();
    });
  }

  struct InstanceCall {
    std::string method;
    std::vector<std::string> arguments;
    double realtime;
  };

  // The calls made on the instance, by method name, in order.
  std::vector<std::string> InstanceCalls() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const InstanceCall& call : instanceCalls_) names.push_back(call.method);
    return names;
  }
  // The calls of one method, in order.
  std::vector<InstanceCall> CallsOf(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<InstanceCall> calls;
    for (const InstanceCall& call : instanceCalls_)
      if (call.method == method) calls.push_back(call);
    return calls;
  }

 private:
  void Method(const std::string& name, Engine::NativeObject::Method method) {
    instance_->SetMethod(name, [this, name, method](const Engine::NativeArguments& arguments) {
      InstanceCall call{name, {}, Engine::Time::RealtimeSinceStartup()};
      for (const auto& argument : arguments) call.arguments.push_back(DescribeNative(argument));
      {
        std::lock_guard lock(mutex_);
        instanceCalls_.push_back(std::move(call));
      }
      return method(arguments);
    });
  }
  // The callback, posted as native code posts it, `frames` from now.
  void PostAfter(int frames, std::string callback) {
    frames_.After(frames, [this, callback] { Engine::NativeMessageRouter::Main().Post(callbackObject, callback, ""); });
  }
  void Load(std::deque<bool>& fills, bool& loaded, const char* succeeded, const char* failed) {
    const bool fill = NextFill(fills);
    frames_.After(loadFrames, [this, &loaded, fill, succeeded, failed] {
      if (fill) loaded = true;
      Engine::NativeMessageRouter::Main().Post(callbackObject, fill ? succeeded : failed, "");
    });
  }

  FrameCalls frames_;
  std::shared_ptr<Engine::NativeObject> instance_;
  mutable std::mutex mutex_;
  std::vector<InstanceCall> instanceCalls_;
  bool interstitialLoaded_ = false;
  bool videoLoaded_ = false;
  bool videoShown_ = false;
  bool bannerLoaded_ = false;
};

}  // namespace Halvorn::Testing
