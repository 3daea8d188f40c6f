#pragma once
// Runs targets against the local server with a recording URL opener and captured log lines.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "framework/crosspromo/targets/ITargets.h"
#include "tests/framework/crosspromo/TargetServer.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Testing {

class TargetsFixture : public ::testing::Test {
 protected:
  void UseOpener(bool hasStoreApp) {
    opener_ = std::make_shared<Engine::RecordingUrlOpener>(hasStoreApp);
    Engine::Device::SetUrlOpener(opener_);
  }
  void SetUp() override { UseOpener(false); }
  void TearDown() override { Engine::Device::Reset(); }

  static CrossPromo::DisplayedAdInfo Info(std::string clickUrl, std::string impressionUrl = {}) {
    CrossPromo::DisplayedAdInfo info;
    info.placementIdentifier = "default";
    info.promotedAppId = "com.example.game";
    info.clickTrackingUrl = std::move(clickUrl);
    info.impressionTrackingUrl = std::move(impressionUrl);
    return info;
  }
  static bool Click(CrossPromo::IClickTarget& target, CrossPromo::DisplayedAdInfo info) {
    std::promise<bool> handled;
    target.ExecuteClick(CrossPromo::AdUnit::Banner, std::move(info), [&](bool h) { handled.set_value(h); });
    return handled.get_future().get();
  }
  static bool Impression(CrossPromo::IImpressionTarget& target, CrossPromo::DisplayedAdInfo info) {
    std::promise<bool> handled;
    target.ExecuteImpression(CrossPromo::AdUnit::Banner, std::move(info), [&](bool h) { handled.set_value(h); });
    return handled.get_future().get();
  }
  std::vector<std::string> Opened() const { return opener_->Opened(); }

  LogCapture log_;
  TargetServer server_;
  std::shared_ptr<Engine::RecordingUrlOpener> opener_;
};

}  // namespace Halvorn::Testing
