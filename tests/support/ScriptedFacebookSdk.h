#pragma once
// A scripted Facebook SDK: it records its calls ("Init app-id en_US", "SetDataProcessingOptions 0",
// "SetAdvertiserTrackingEnabled true") and completes a start the chosen number of frames later,
// or never. A test may also complete a pending start at once (CompleteNow) or begin as already
// initialized. Install() makes one the layer's SDK; the publisher fixture's reset removes it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "publisher/facebook/FacebookSdk.h"
#include "tests/support/FrameCalls.h"

namespace Halvorn::Testing {

class ScriptedFacebookSdk final : public Tarnwick::HyperCasual::IFacebookSdk {
 public:
  using FacebookSdk = Tarnwick::HyperCasual::FacebookSdk;

  static std::shared_ptr<ScriptedFacebookSdk> Install() {
    auto sdk = std::make_shared<ScriptedFacebookSdk>();
    FacebookSdk::Set(sdk);
    return sdk;
  }

  // Script
  std::optional<int> initFrames = 1;  // none: a start never completes
  bool initialized = false;

  // Record
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> dataProcessingOptions;
  std::optional<bool> advertiserTracking;

  void Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete) override {
    calls.push_back("Init " + appId + " " + locale);
    pending_.push_back(std::move(onInitComplete));
    if (initFrames) frames_.After(*initFrames, [this] { CompleteNow(); });
  }
  bool IsInitialized() const override { return initialized; }
  void SetDataProcessingOptions(const std::vector<std::string>& options) override {
    calls.push_back("SetDataProcessingOptions " + std::to_string(options.size()));
    dataProcessingOptions.push_back(options);
  }
  void SetAdvertiserTrackingEnabled(bool enabled) override {
    calls.push_back(std::string("SetAdvertiserTrackingEnabled ") + (enabled ? "true" : "false"));
    advertiserTracking = enabled;
  }

  // Completes the oldest pending start now.
  void CompleteNow() {
    if (pending_.empty()) return;
    std::function<void()> done = std::move(pending_.front());
    pending_.erase(pending_.begin());
    initialized = true;
    if (done) done();
  }
  std::size_t PendingStarts() const { return pending_.size(); }

 private:
  std::vector<std::function<void()>> pending_;
  FrameCalls frames_;
};

}  // namespace Halvorn::Testing
