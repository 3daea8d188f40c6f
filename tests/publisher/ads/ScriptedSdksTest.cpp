// The scripted mediation SDKs keep the promises provider tests rely on: loads answer frames later
// as scripted, capped placements stay capped, and a show's events come in the SDK's order, with a
// reward that may arrive after the close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/publisher/PublisherFixture.h"
#include "tests/support/ScriptedIronSourceSdk.h"
#include "tests/support/ScriptedMoPubSdk.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::Testing::ScriptedIronSourceSdk;
using Halvorn::Testing::ScriptedMoPubSdk;

// Runs two scripted SDKs on their own and checks in which frame each answer arrives. Record
// connects a handler that adds a name and frame number to one shared list, Frames moves the clock,
// and each test ends by comparing the whole list, so order, timing and unexpected repeats are all
// covered. Handlers have to be connected before the first request, and frames run through Frames,
// or the numbers no longer match.
class ScriptedSdks : public Testing::PublisherTest {
 protected:
  // Connects a handler that records `name` with the frame it came in.
  template <class Event>
  void Record(Event& event, const std::string& name) {
    // The generic handler takes whatever arguments an event passes and drops them, so one helper
    // serves events of every signature.
    connections_.Add(event.Connect([this, name](auto&&...) { seen_.push_back(name + "@" + std::to_string(frame_)); }));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Raised before the frame runs, so an event that arrives during it gets that frame's number,
      // the first being 1.
      ++frame_;
      RunFrames();
    }
  }

  std::vector<std::string> seen_;
  int frame_ = 0;
  Engine::ConnectionGroup connections_;
};

TEST_F(ScriptedSdks, IronSourceLoadsCapsAndARewardAfterTheClose) {
  ScriptedIronSourceSdk sdk;
  sdk.interstitialFills = {false, true};
  sdk.capped = {"capped"};
  sdk.videoShow.closeAfter = 2;
  sdk.videoShow.rewardAt = 4;
  Record(sdk.InterstitialAdLoadFailed, "load failed");
  Record(sdk.InterstitialAdReady, "ready");
  Record(sdk.RewardedVideoAvailabilityChanged, "available");
  Record(sdk.RewardedVideoAdOpened, "opened");
  Record(sdk.RewardedVideoAdClosed, "closed");
  Record(sdk.RewardedVideoAdRewarded, "rewarded");

  sdk.LoadInterstitial();
  Frames(2);
  sdk.LoadInterstitial();
  Frames(2);
  EXPECT_TRUE(sdk.IsInterstitialReady());
  EXPECT_TRUE(sdk.IsInterstitialPlacementCapped("capped"));
  EXPECT_FALSE(sdk.IsInterstitialPlacementCapped("main"));

  sdk.SetVideoAvailable(true);
  Frames(1);
  ASSERT_TRUE(sdk.IsRewardedVideoAvailable());
  sdk.ShowRewardedVideo("main");
  // The show uses up the video at once. The list below holds a single available entry, so this
  // change is not announced.
  EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
  Frames(6);
  // Shown in frame 5, the video opens at 6; its close and reward are counted from there, 6 + 2 = 8
  // and 6 + 4 = 10.
  EXPECT_EQ(seen_, (std::vector<std::string>{"load failed@2", "ready@4", "available@5", "opened@6", "closed@8",
                                             "rewarded@10"}));
}

TEST_F(ScriptedSdks, MoPubAnswersOnlyAfterItsStartAndFailsAShowWithNothingLoaded) {
  ScriptedMoPubSdk sdk;
  sdk.videoFills = {true};
  Record(sdk.SdkInitialized, "initialized");
  Record(sdk.RewardedVideoLoaded, "loaded");
  Record(sdk.RewardedVideoShown, "shown");
  Record(sdk.RewardedVideoClosed, "closed");
  Record(sdk.RewardedVideoFailedToPlay, "failed to play");

  sdk.InitializeSdk({"rewarded-unit", MoPub::LogLevel::Info, {}});
  EXPECT_FALSE(sdk.IsSdkInitialized());
  Frames(2);
  EXPECT_TRUE(sdk.IsSdkInitialized());
  // This show and the request after it both fall in frame 2. The failure comes at 3, before the
  // load is answered at 4, so the new load does not rescue the earlier show.
  sdk.ShowRewardedVideo("rewarded-unit");  // nothing loaded yet
  sdk.RequestRewardedVideo("rewarded-unit", "", "", 99999, 99999, "");
  Frames(2);
  ASSERT_TRUE(sdk.HasRewardedVideo("rewarded-unit"));
  sdk.ShowRewardedVideo("rewarded-unit");
  Frames(4);
  EXPECT_EQ(seen_, (std::vector<std::string>{"initialized@2", "failed to play@3", "loaded@4", "shown@5", "closed@7"}));
  // The third recorded call, after the start and the show that failed. The empty arguments leave
  // no trace in the text.
  EXPECT_EQ(sdk.calls[2], "RequestRewardedVideo rewarded-unit 99999 99999");
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
