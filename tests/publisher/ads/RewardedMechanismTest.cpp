// The rewarded mechanism: a cross-promotion video's three endings, readiness from the provider
// alone, and the provider's events relayed once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/publisher/ads/MechanismFixture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Strings = std::vector<std::string>;

// Plays the rewarded mechanism against scripted sources and compares the full list of stamped
// events. The fixture has already run one frame, so a request made at once belongs to frame 1 and
// its answers are stamped from there. Tests choose the source through the interval setting, which
// has to be stored before the mechanism is initialized, and through whether a provider has been
// handed over.
class RewardedMechanismTest : public MechanismTest {
 protected:
  int CrossPromoRequests() const { return crossPromo_->Requests(AdUnit::Rewarded); }
  static std::string At(std::int64_t frame) { return " @" + std::to_string(frame); }
};

TEST_F(RewardedMechanismTest, ACrossPromotionVideoEndsAFrameAfterItsReportAndTheNextIsLoadedThen) {
  struct Case {
    const char* name;
    const char* report;  // "reward", "no reward" or "failed"
    std::string ending;
  };
  // Only the failure carries a placement, and it must be level_end: the ignored request for shop
  // may not replace it.
  for (const Case& c : std::vector<Case>{{"closed after its reward", "reward", "video success"},
                                         {"closed before its reward", "no reward", "video cancel"},
                                         {"failed to show", "failed", "video fail level_end"}}) {
    SCOPED_TRACE(c.name);
    events_.Clear();
    SetCrossPromoAvailable(true);
    // With an interval of 1 every ad comes from cross-promotion while one is available, and no
    // provider is handed over here.
    StartWithIntervals({{RewardedMechanism::IntervalKey, "1"}});
    rewarded_.ShowRewarded("level_end");
    auto ad = crossPromo_->Last();
    ASSERT_TRUE(ad && ad->IsRewarded() && ad->Shows() == 1);
    rewarded_.ShowRewarded("shop");  // ignored while it is on screen
    const std::int64_t r = Frame();
    // Made a string so that the comparisons below look at the text and not at pointers.
    const std::string report = c.report;
    if (report == "failed")
      ad->ReportShowFailed();
    else
      ad->ReportHidden(report == "reward");
    // Counted after the report, so the one extra request expected below must come in the next
    // frame. The ad also has to outlive its own report, and is destroyed only then.
    const int requests = CrossPromoRequests();
    EXPECT_FALSE(ad->Destroyed());
    RunFrames(1);
    EXPECT_EQ(Seen(), Strings{c.ending + At(r + 1)});
    EXPECT_TRUE(ad->Destroyed());
    EXPECT_EQ(CrossPromoRequests(), requests + 1);
    EXPECT_NE(crossPromo_->Last(), ad);
    RunFrames(1);
  }
}

TEST_F(RewardedMechanismTest, ReadinessIsTheProvidersAloneYetCrossPromotionStillServes) {
  SetCrossPromoAvailable(true);
  StartWithIntervals({{RewardedMechanism::IntervalKey, "0"}});
  EXPECT_TRUE(rewarded_.IsRewardedReady("level_end"));  // no provider yet
  HandOverProvider();
  provider_.SetVideoReady(false);
  EXPECT_FALSE(rewarded_.IsRewardedReady("level_end"));
  EXPECT_TRUE(rewarded_.IsCpRewardedReady());
  rewarded_.ShowRewarded("level_end");
  auto ad = crossPromo_->Last();
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->Shows(), 1);
  ad->ReportShown();
  ad->ReportHidden(true);
  RunFrames(1);
  // The display is stamped with the frame of its report, 1, while the success waits one frame and
  // gets 2.
  EXPECT_EQ(Seen(), (Strings{"video display level_end @1", "video success @2"}));
  EXPECT_EQ(provider_.CallCount("ShowVideo"), 0u);
}

TEST_F(RewardedMechanismTest, TheFirstProviderIsKeptAndItsEventsRelayedOnce) {
  StartWithIntervals({});
  HandOverProvider();
  // Handing over the same provider again must not connect its events twice; each would then appear
  // doubled in the list below.
  rewarded_.SetAdsProvider(&provider_);
  ScriptedAdsProvider& other = Engine::GameObject::Create("Other").AddComponent<ScriptedAdsProvider>();
  rewarded_.SetAdsProvider(&other);
  provider_.SetVideoReady(true);
  // Frames are counted from the request. Made in frame 1, this video displays and is clicked at 2
  // and cancels at 3; the next, requested in frame 3 with an end at 1, fails at 4.
  provider_.ScriptVideo({.ending = AdEnding::Cancel, .displayFrame = 1, .endFrame = 2, .clicked = true});
  provider_.ScriptVideo({.ending = AdEnding::Fail, .displayFrame = 0, .endFrame = 1, .clicked = false});
  rewarded_.ShowRewarded("level_end");
  EXPECT_TRUE(rewarded_.IsRewardedShowed());
  RunFrames(2);
  rewarded_.ShowRewarded("shop");
  RunFrames(1);
  EXPECT_FALSE(rewarded_.IsRewardedShowed());
  EXPECT_EQ(Seen(), (Strings{"video display level_end @2", "video click @2", "video cancel @3", "video fail shop @4"}));
  EXPECT_EQ(other.Calls(), Strings{});
}

TEST_F(RewardedMechanismTest, AMissFailsWithThePlacementOfItsRequest) {
  StartWithIntervals({});
  rewarded_.ShowRewarded("first");
  rewarded_.ShowRewarded("second");
  EXPECT_TRUE(Seen().empty());
  RunFrames(2);
  // Both requests miss in frame 1 and fail in frame 2. By then the last placement is second, so
  // each failure has to carry the placement of its own request.
  EXPECT_EQ(Seen(), (Strings{"video fail first @2", "video fail second @2"}));
  EXPECT_EQ(rewarded_.LastPlacement(), "second");
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
