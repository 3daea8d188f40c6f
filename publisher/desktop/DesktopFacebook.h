#pragma once
// The desktop form of the Facebook SDK: each call a line of <data-dir>/publisher/facebook.jsonl
// (the application identifier masked), and a start that completes at the end of the next frame
// ("initComplete" line, then the completion callback). A start given while one is on its way
// completes too, each with its own callback. DesktopPublisher installs it as FacebookSdk::Current()
// while it lives. Main thread.

#include <filesystem>
#include <string>
#include <vector>

#include "publisher/ads/EndOfFrameCalls.h"
#include "publisher/desktop/JsonLines.h"
#include "publisher/facebook/FacebookSdk.h"

namespace Tarnwick::HyperCasual::Desktop {

class DesktopFacebook final : public IFacebookSdk {
 public:
  // Null `hostSource`: the framework's scene host does the frame wait.
  explicit DesktopFacebook(const std::filesystem::path& folder, EndOfFrameCalls::HostSource hostSource = nullptr)
      : file_(folder / "facebook.jsonl"), frameWait_("Desktop Facebook SDK", std::move(hostSource)) {}

  void Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete) override;
  bool IsInitialized() const override { return initialized_; }
  void SetDataProcessingOptions(const std::vector<std::string>& options) override;
  void SetAdvertiserTrackingEnabled(bool enabled) override;

 private:
  JsonLineFile file_;
  EndOfFrameCalls frameWait_;
  bool initialized_ = false;
};

}  // namespace Tarnwick::HyperCasual::Desktop
