#pragma once
// Runs targets against the local server with a recording URL opener and captured log lines; the
// test's thread is the main thread, whose queue is drained while a target's task runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/targets/ITargets.h"
#include "tests/framework/crosspromo/TargetServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainThreadQueue.h"

namespace Halvorn::Testing {

class TargetsFixture : public ::testing::Test {
 protected:
  void UseOpener(bool hasStoreApp) {
    opener_ = std::make_shared<Engine::RecordingUrlOpener>(hasStoreApp);
    Engine::Device::SetUrlOpener(opener_);
  }
  void SetUp() override {
    Utility::ThreadUtility::ResetForTests();
    Utility::ThreadUtility::SetMainThreadId();
    UseOpener(false);
  }
  void TearDown() override {
    Engine::Device::Reset();
    Utility::ThreadUtility::ResetForTests();
  }

  static CrossPromo::DisplayedAdInfo Info(std::string clickUrl, std::string impressionUrl = {}) {
    CrossPromo::DisplayedAdInfo info;
    info.placementIdentifier = "default";
    info.promotedAppId = "com.example.game";
    info.clickTrackingUrl = std::move(clickUrl);
    info.impressionTrackingUrl = std::move(impressionUrl);
    return info;
  }
  // The task's result once it has finished; a failure of the test when it never does.
  static bool Await(const Task<bool>& task) {
    if (!DrainMainThreadQueueUntil([&] { return task.IsCompleted(); })) {
      ADD_FAILURE() << "the target never answered";
      return false;
    }
    return task.Result();
  }
  static bool Click(CrossPromo::IClickTarget& target, CrossPromo::DisplayedAdInfo info) {
    return Await(target.ExecuteClick(CrossPromo::AdUnit::Banner, std::move(info)));
  }
  static bool Impression(CrossPromo::IImpressionTarget& target, CrossPromo::DisplayedAdInfo info) {
    return Await(target.ExecuteImpression(CrossPromo::AdUnit::Banner, std::move(info)));
  }
  std::vector<std::string> Opened() const { return opener_->Opened(); }

  LogCapture log_;
  TargetServer server_;
  std::shared_ptr<Engine::RecordingUrlOpener> opener_;
};

}  // namespace Halvorn::Testing
