// The IronSource provider over a scripted SDK: the reward decided a second after the close whatever
// the order, the video counters, shows that cannot start ending a frame later, capped placements,
// the banner's show events and retries, consent, pauses, and impressions reaching the tracker
// and analytics.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "publisher/ads/VideoCounters.h"
#include "publisher/config/Switches.h"
#include "publisher/devid/DEVID.h"
#include "tests/publisher/ads/IronSourceFixture.h"
#include "tests/support/CaseNames.h"

namespace Tarnwick::HyperCasual {
namespace {

using Testing::IronSourceTest;

struct RewardCase {
  const char* name;
  std::optional<int> rewardAt;  // frames after the show
  const char* ending;
  int canceled;
};
std::string CaseName(const RewardCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would show up as raw bytes in a failure.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

// The video closes 2 frames (half a second) after the show.
const RewardCase kRewardCases[] = {
    {"RewardBeforeTheClose", 1, "success", 0},
    {"RewardHalfASecondAfterTheClose", 4, "success", 0},
    {"RewardAfterTheDecision", 9, "cancel", 1},
    {"NoReward", std::nullopt, "cancel", 1},
};

class IronSourceReward : public IronSourceTest, public ::testing::WithParamInterface<RewardCase> {};

// At a quarter second a frame, the close comes at frame 2 and the decision a second later, around
// frame 6. A reward at frame 4 therefore still counts although the video has already closed, while
// one at frame 9 finds the video settled as cancelled.
TEST_P(IronSourceReward, IsDecidedASecondAfterTheClose) {
  Start();
  sdk_->SetVideoAvailable(true);
  RunFrames(1);
  sdk_->videoShow.rewardAt = GetParam().rewardAt;
  sdk_->videoShow.closeAfter = 2;
  std::optional<double> closedAt;
  // The close time is taken from the SDK's own event, so the wait is measured from the close and
  // not from the show. The connection is kept in a local so that it lasts through the frames
  // below.
  auto closed = sdk_->RewardedVideoAdClosed.Connect([&] { closedAt = Engine::Time::RealtimeSinceStartup(); });

  ASSERT_TRUE(provider_.IsVideoAvailable("level_end"));
  provider_.ShowVideo("level_end");
  EXPECT_TRUE(provider_.IsVideoShowed());
  // The stored count rises with the show itself, before the SDK has reported anything.
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 1);
  // Sixteen frames are four seconds, well past the late reward at frame 9, so a second ending
  // caused by it would be seen.
  RunFrames(16);
  ASSERT_TRUE(closedAt && videoEndedAt_);
  // A lower bound only, because the decision can fall no more finely than on a frame.
  EXPECT_GE(*videoEndedAt_ - *closedAt, IronSourceProvider::RewardDecisionSeconds);
  EXPECT_FALSE(provider_.IsVideoShowed());
  EXPECT_EQ(SeenCount("video display level_end"), 1);
  // Exactly one ending for each order of events. Raising both, or none, would leave the game with
  // a wrong reward or still waiting.
  EXPECT_EQ(SeenCount("success") + SeenCount("cancel"), 1);
  EXPECT_EQ(SeenCount(GetParam().ending), 1);
  EXPECT_EQ(Stored(VideoCounters::CanceledKey), GetParam().canceled);
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, IronSourceReward, ::testing::ValuesIn(kRewardCases), Halvorn::Testing::NameOfCase{});

TEST_F(IronSourceTest, AVideoThatFailsToPlayEndsAFrameLaterAndIsNotCountedAsShown) {
  Start();
  sdk_->SetVideoAvailable(true);
  RunFrames(1);
  sdk_->videoShow.fails = true;
  // The frame of the SDK's failure is recorded rather than assumed, since the expected event is
  // defined relative to it: a failure in frame 10 gives "video fail shop @11".
  std::optional<std::int64_t> failedAt;
  auto failed = sdk_->RewardedVideoAdShowFailed.Connect([&](const std::string&) { failedAt = Frame(); });
  provider_.ShowVideo("shop");
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 1);
  RunFrames(3);
  ASSERT_TRUE(failedAt);
  EXPECT_EQ(Seen(), std::vector<std::string>{"video fail shop @" + std::to_string(*failedAt + 1)});
  // The show was counted at once and is taken back on failure, going from 1 to 0, so failed plays
  // do not lower the cancel rate derived from these counters.
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 0);
  EXPECT_FALSE(provider_.IsVideoShowed());
}

TEST_F(IronSourceTest, AVideoWithNothingAvailableFailsAFrameLater) {
  Start();
  const auto frame = Frame();
  provider_.ShowVideo("shop");
  // Nothing is raised inside the call itself. A caller can therefore set up its state after asking
  // for the show and still be ready for the failure.
  EXPECT_TRUE(Seen().empty());
  RunFrames(2);
  EXPECT_EQ(Seen(), std::vector<std::string>{"video fail shop @" + std::to_string(frame + 1)});
  EXPECT_EQ(Calls("ShowRewardedVideo shop"), 0);
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 0);
}

TEST_F(IronSourceTest, BeforeItStartsEveryShowFailsAFrameLaterAndNothingReachesTheSdk) {
  // Taken before the calls, as both failures have to arrive in the very next frame.
  const std::string nextFrame = std::to_string(Frame() + 1);
  EXPECT_FALSE(provider_.IsInterstitialReady("main"));
  EXPECT_FALSE(provider_.IsVideoAvailable("main"));
  provider_.StartCachingInterstitial();
  provider_.ShowAdWithLocation("main");
  provider_.ShowVideo("main");
  provider_.ShowBanner();
  EXPECT_TRUE(Seen().empty());
  RunFrames(2);
  // The interstitial and the video each answer with a failure; the caching request and the banner
  // stay silent. The events keep the order of the requests.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"ad fail @" + nextFrame, "video fail main @" + nextFrame}));
  EXPECT_TRUE(sdk_->calls.empty());
}

TEST_F(IronSourceTest, WithoutAnApplicationKeyItSaysSoAndStartsNothing) {
  provider_.Initialize({}, true);
  EXPECT_TRUE(Logged("no application key"));
  provider_.ShowAdWithLocation("main");
  RunFrames(2);
  // The single event is the failure of the request above. A missing key leaves the provider as if
  // it had not been started, so not even the segment or the consent reaches the SDK.
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_TRUE(sdk_->calls.empty());
}

TEST_F(IronSourceTest, StartsWithTheSegmentTheConsentAndTheKeyInThatOrder) {
  provider_.SetConsent(true);
  provider_.Initialize({"app-key"}, true);
  // The settings come before Init so that they already hold when the SDK starts. The do_not_sell
  // value is the opposite of the consent: consent true gives "false".
  EXPECT_EQ(sdk_->calls, (std::vector<std::string>{"SetSegment", "SetClientSideCallbacks true", "SetConsent true",
                                                   "SetMetaData do_not_sell=false", "Init app-key"}));
  EXPECT_EQ(audienceNetwork_.Calls().size(), 1u);
  RunFrames(2);
  EXPECT_EQ(Calls("LoadInterstitial"), 1);  // automatic caching, a frame later

  provider_.ChangeConsent(false);
  EXPECT_EQ(sdk_->consent, false);
  EXPECT_EQ(sdk_->metaData.back(), (std::pair<std::string, std::string>{"do_not_sell", "true"}));
  // Withdrawing consent updates the SDK and its metadata but makes no further call to the audience
  // network. Granting it again does, which brings the count to two.
  EXPECT_EQ(audienceNetwork_.Calls().size(), 1u);
  provider_.ChangeConsent(true);
  EXPECT_EQ(audienceNetwork_.Calls().size(), 2u);
  EXPECT_EQ(sdk_->metaData.back(), (std::pair<std::string, std::string>{"do_not_sell", "false"}));
}

TEST_F(IronSourceTest, PausesAndResumesReachTheSdk) {
  Start();
  frames_.Scenes().ApplicationPause(true);
  frames_.Scenes().ApplicationPause(false);
  EXPECT_EQ(Calls("OnApplicationPause true"), 1);
  EXPECT_EQ(Calls("OnApplicationPause false"), 1);
}

// Interstitials

TEST_F(IronSourceTest, AnInterstitialOnScreenIgnoresASecondRequestAndTheNextLoadsAfterItsClose) {
  Start();
  provider_.StartCachingInterstitial();
  RunFrames(3);
  ASSERT_TRUE(provider_.IsInterstitialReady("main"));
  provider_.ShowAdWithLocation("main");
  provider_.ShowAdWithLocation("main");
  EXPECT_TRUE(provider_.IsAdShowed());
  RunFrames(4);
  ASSERT_EQ(Seen().size(), 2u);
  // rfind with position 0 looks at the start of the text alone, which makes it a prefix test; the
  // frame number at the end is left out.
  EXPECT_EQ(Seen()[0].rfind("ad display main", 0), 0u);
  EXPECT_EQ(Seen()[1].rfind("end of ad", 0), 0u);
  EXPECT_EQ(Calls("ShowInterstitial main"), 1);
  // Start leaves automatic caching off, so the first load is the explicit request. The second
  // follows the close without being asked for.
  EXPECT_EQ(Calls("LoadInterstitial"), 2);
  EXPECT_FALSE(provider_.IsAdShowed());
}

TEST_F(IronSourceTest, AnInterstitialThatFailsToShowEndsWithAdFailAndLoadsAgain) {
  Start();
  provider_.StartCachingInterstitial();
  RunFrames(3);
  sdk_->interstitialShow.fails = true;
  provider_.ShowAdWithLocation("main");
  RunFrames(2);
  EXPECT_EQ(SeenCount("ad fail"), 1);
  // The two endings exclude each other: a failed show must not also report a normal end. The
  // reload happens as it does after a close.
  EXPECT_EQ(SeenCount("end of ad"), 0);
  EXPECT_FALSE(provider_.IsAdShowed());
  EXPECT_EQ(Calls("LoadInterstitial"), 2);
}

TEST_F(IronSourceTest, AnInterstitialAskedForBeforeOneIsReadyFailsAFrameLaterAndLoadsOnce) {
  Start();
  // The load takes longer than the two frames run below, so no ad can become ready during the
  // test.
  sdk_->loadFrames = 5;
  const auto frame = Frame();
  EXPECT_FALSE(provider_.IsInterstitialReady("main"));
  provider_.ShowAdWithLocation("main");
  RunFrames(2);
  EXPECT_EQ(Seen(), std::vector<std::string>{"ad fail @" + std::to_string(frame + 1)});
  // The readiness question and the show request both find nothing loaded, yet together they lead
  // to one load and not two.
  EXPECT_EQ(Calls("LoadInterstitial"), 1);
  EXPECT_EQ(Calls("ShowInterstitial main"), 0);
}

TEST_F(IronSourceTest, ACappedPlacementIsNeverReadyStartsNoLoadAndItsShowsFail) {
  Start();
  provider_.StartCachingInterstitial();
  sdk_->SetVideoAvailable(true);
  RunFrames(3);
  // The cap is set after both ads have loaded, so the placement is the only difference between the
  // two pairs of answers below.
  sdk_->capped = {"capped"};
  // Asking about a placement with nothing loaded leads to a load in the test above. Here an ad is
  // loaded and the placement is the obstacle, so neither the question nor the failed show may add
  // one.
  const auto loads = Calls("LoadInterstitial");
  EXPECT_FALSE(provider_.IsInterstitialReady("capped"));
  EXPECT_FALSE(provider_.IsVideoAvailable("capped"));
  EXPECT_TRUE(provider_.IsInterstitialReady("free"));
  EXPECT_TRUE(provider_.IsVideoAvailable("free"));
  provider_.ShowAdWithLocation("capped");
  provider_.ShowVideo("capped");
  RunFrames(2);
  EXPECT_EQ(SeenCount("ad fail"), 1);
  EXPECT_EQ(SeenCount("video fail capped"), 1);
  EXPECT_EQ(Calls("LoadInterstitial"), loads);
  EXPECT_EQ(Calls("ShowInterstitial capped") + Calls("ShowRewardedVideo capped"), 0);
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 0);
}

// Banner

TEST_F(IronSourceTest, ABannerLoadedWhileNotWantedIsHiddenWithOneShowEvent) {
  Start();
  provider_.ShowBanner();
  provider_.HideBanner();  // while it loads
  RunFrames(4);
  // The show event comes once even though the banner was hidden before its load finished, so it
  // does not prove that a banner is visible. IsBannerShowed gives the actual state.
  EXPECT_EQ(SeenCount("banner show"), 1);
  EXPECT_EQ(SeenCount("banner hide"), 1);
  EXPECT_FALSE(sdk_->bannerVisible);
  EXPECT_FALSE(provider_.IsBannerShowed());

  events_.Clear();
  provider_.ShowBanner();  // loaded: shown at once
  EXPECT_TRUE(sdk_->bannerVisible);
  EXPECT_TRUE(provider_.IsBannerShowed());
  EXPECT_EQ(Seen().size(), 1u);
  // Hiding keeps the loaded banner, so the later show reuses it and raises one event in place of a
  // new load.
  EXPECT_EQ(Calls("LoadBanner"), 1);
}

TEST_F(IronSourceTest, AWantedBannerRaisesItsShowEventTwice) {
  Start();
  provider_.ShowBanner();
  RunFrames(3);
  // One request with one load raises the event twice, so a listener cannot use it to count
  // banners.
  EXPECT_EQ(SeenCount("banner show"), 2);
  EXPECT_TRUE(sdk_->bannerVisible);
  EXPECT_TRUE(provider_.IsBannerShowed());
}

TEST_F(IronSourceTest, BannerLoadFailuresRetryOnAGrowingWaitUpToAMinuteResetByALoad) {
  Start();
  // Thirty-four loads are refused, enough for the wait to reach its limit; the 35th then succeeds.
  sdk_->bannerFills = std::deque<bool>(34, false);
  std::vector<double> requests;
  auto connection =
      provider_.BannerIsNotShownEvent.Connect([&] { requests.push_back(Engine::Time::RealtimeSinceStartup()); });
  provider_.ShowBanner();
  RunFrames(4800);  // 20 minutes
  ASSERT_EQ(requests.size(), 34u);
  // Each failed banner is destroyed, so failures do not pile up banner objects in the SDK.
  EXPECT_EQ(Calls("DestroyBanner"), 34);
  const double latency = requests[1] - requests[0];  // the failed load's answer, then at once
  // Each gap between failures holds the wait plus the time a load takes to answer, and the first
  // gap has no wait. With an answer time of 0.5, a second gap of 2.5 leaves 2.0. The tolerance of
  // 0.3 covers one quarter-second frame.
  EXPECT_NEAR(requests[2] - requests[1] - latency, 2.0, 0.3);
  EXPECT_NEAR(requests[3] - requests[2] - latency, 4.0, 0.3);
  EXPECT_NEAR(requests[33] - requests[32] - latency, 60.0, 0.3);
  EXPECT_EQ(SeenCount("banner show"), 2);  // the 35th load filled
  EXPECT_TRUE(provider_.IsBannerShowed());

  // The count starts again after a load: the next failure is tried again at once.
  sdk_->Emit(0, sdk_->BannerAdLoadFailed, std::string("expired"));
  RunFrames(4);
  // 35 loads before and one after. Four frames are a single second, shorter than the 2-second
  // wait, so this retry can come only from a count that was reset.
  EXPECT_EQ(Calls("LoadBanner"), 36);
}

// Impressions

struct SwitchCase {
  const char* name;
  const char* setting;
  // Records expected in the tracker for each impression, 1 or 0; the test emits two impressions
  // and therefore doubles it.
  std::size_t queued;
};
std::string CaseName(const SwitchCase& c) { return c.name; }
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// Only the exact text "TRUE" switches sending off. Lower case or a trailing space leaves it on, as
// does leaving the setting out.
const SwitchCase kSwitchCases[] = {
    {"Unset", nullptr, 1},      {"ExactlyTrue", "TRUE", 0}, {"LowerCase", "true", 1},
    {"WithASpace", "TRUE ", 1}, {"False", "FALSE", 1},
};

class IronSourceImpressions : public IronSourceTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(IronSourceImpressions, GoToTheTrackerUnlessSwitchedOffAndToAnalyticsAlways) {
  PropertyListValues configuration;
  // A null setting leaves the key out of the configuration altogether, which is a different case
  // from giving it a value.
  if (GetParam().setting)
    configuration[std::string(Switches::DisableSendingImpressionDataIronSource.key)] = GetParam().setting;
  DEVID::SetConfiguration(configuration);
  Start();
  sdk_->Emit(
      0, sdk_->ImpressionSucceeded,
      IronSource::ImpressionData{"house", "Interstitial", "House Main", 0.02, {{"auctionId", std::string("a-1")}}});
  // This impression carries no revenue. It must still be queued and logged, adding nothing to the
  // lifetime total.
  sdk_->Emit(0, sdk_->ImpressionSucceeded, IronSource::ImpressionData{"house", "Banner", "House Banner", {}, {}});
  RunFrames(2);
  ASSERT_TRUE(provider_.ImpressionTracker());
  EXPECT_EQ(provider_.ImpressionTracker()->QueuedCount(), 2 * GetParam().queued);
  // With sending switched off, the 0.02 is missing from the total as well: the impression does not
  // reach the tracker at all, rather than being counted and then not sent.
  EXPECT_DOUBLE_EQ(provider_.ImpressionTracker()->LifetimeRevenue(), GetParam().queued ? 0.02 : 0.0);
  // The expected events do not depend on the parameter, so analytics gets both impressions in each
  // case. Absent revenue is written as value 0.000000 and not left out.
  EXPECT_EQ(analytics_.Events(),
            (std::vector<std::string>{
                "ad_impression{ad_format=\"Interstitial\",ad_platform=\"ironSource\",ad_source=\"house\","
                "ad_unit_name=\"House Main\",currency=\"USD\",value=0.020000}",
                "ad_impression{ad_format=\"Banner\",ad_platform=\"ironSource\",ad_source=\"house\","
                "ad_unit_name=\"House Banner\",currency=\"USD\",value=0.000000}"}));
}

INSTANTIATE_TEST_SUITE_P(Switch, IronSourceImpressions, ::testing::ValuesIn(kSwitchCases),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual
