// The MoPub provider over a scripted SDK, frames and real time simulated (a quarter second a
// frame): the reward decided a second after the close whatever the order, the video counters,
// shows that cannot start ending a frame later, growing load retries, the banner's show events,
// and impressions reaching the tracker and analytics.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "publisher/ads/VideoCounters.h"
#include "publisher/ads/mopub/MoPubProvider.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/AudienceNetworkNative.h"
#include "tests/publisher/ads/ProviderFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedMoPubSdk.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::Testing::ScriptedMoPubSdk;

// Drives a provider component from its start to the events it raises. The fixture plugs in the
// scripted SDK and stamps the provider's events; Start then brings it to a loaded video and an
// empty event record. From there a test scripts the SDK's next answers, calls the provider, runs
// frames, and checks the stamped events, the calls the SDK received or the stored counters. A
// script has to be in place before the request it answers, and tests that examine the start itself
// call Initialize directly.
class MoPubProviderTest : public Testing::ProviderTest {
 protected:
  MoPubProviderTest() {
    provider_.SetSdk(sdk_);
    Watch(provider_);
  }

  // Started, with the SDK initialized and a first video loaded.
  void Start(bool consent = false) {
    provider_.SetConsent(consent);
    provider_.Initialize({"rewarded", "interstitial", "banner"}, false);
    // Leaves frames for the SDK to come up and then for the first load to be answered. Clearing
    // afterwards keeps start-up events out of what a test expects.
    RunFrames(4);
    events_.Clear();
  }

  std::shared_ptr<ScriptedMoPubSdk> sdk_ = std::make_shared<ScriptedMoPubSdk>();
  MoPubProvider& provider_ = Engine::GameObject::Create(MoPubProvider::ObjectName).AddComponent<MoPubProvider>();
};

// The script for one video and the ending it must produce. Reward and close are counted from the
// same point, so comparing the two numbers tells which comes first.
struct RewardCase {
  const char* name;
  std::optional<int> rewardAt;  // frames after the show
  int closeAfter;
  const char* ending;
};
std::string CaseName(const RewardCase& c) { return c.name; }
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

// With a close at frame 2, a reward at 1 comes before it and a reward at 4 comes two frames, or
// half a second, after it. That is still inside the one-second wait, so both are successes; with
// no reward at all the wait runs out as a cancel.
const RewardCase kRewardCases[] = {
    {"RewardBeforeTheClose", 1, 2, "success"},
    {"RewardHalfASecondAfterTheClose", 4, 2, "success"},
    {"NoReward", std::nullopt, 2, "cancel"},
};

class MoPubReward : public MoPubProviderTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(MoPubReward, IsDecidedASecondAfterTheClose) {
  Start();
  sdk_->videoShow.rewardAt = GetParam().rewardAt;
  sdk_->videoShow.closeAfter = GetParam().closeAfter;
  std::optional<double> closedAt;
  // Listens to the SDK itself, so the close is timed independently of the provider. The connection
  // is held in a local to last through the frames below.
  auto closed =
      sdk_->RewardedVideoClosed.Connect([&](const std::string&) { closedAt = Engine::Time::RealtimeSinceStartup(); });

  ASSERT_TRUE(provider_.IsVideoAvailable("level_end"));
  provider_.ShowVideo("level_end");
  EXPECT_TRUE(provider_.IsVideoShowed());
  // The show is counted within the call, before any frame has run.
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 1);
  // Sixteen frames are four seconds, well past the close and the second of waiting, so a wrong
  // second ending would also have time to appear.
  RunFrames(16);
  ASSERT_TRUE(closedAt && videoEndedAt_);
  EXPECT_GE(*videoEndedAt_ - *closedAt, MoPubProvider::RewardDecisionSeconds);
  EXPECT_FALSE(provider_.IsVideoShowed());
  std::vector<std::string> endings;
  // Keeps the first word of every success or cancel entry, dropping the frame stamp. Comparing the
  // whole list with one element then proves that the video ended once, not merely that the right
  // ending was among several.
  for (const auto& seen : Seen())
    if (seen.rfind("success", 0) == 0 || seen.rfind("cancel", 0) == 0)
      endings.push_back(seen.substr(0, seen.find(' ')));
  EXPECT_EQ(endings, std::vector<std::string>{GetParam().ending});
  EXPECT_EQ(Stored(VideoCounters::CanceledKey), std::string(GetParam().ending) == "cancel" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, MoPubReward, ::testing::ValuesIn(kRewardCases), Halvorn::Testing::NameOfCase{});

TEST_F(MoPubProviderTest, AVideoThatCannotStartFailsAFrameLaterAndStartsALoad) {
  Start();
  sdk_->videoShow.fails = true;
  provider_.ShowVideo("level_end");  // loaded, but it fails to play
  RunFrames(3);
  // A normal show reads 1 right after the call; a video that failed to play must not remain in the
  // count.
  EXPECT_EQ(Stored(VideoCounters::ShowedKey), 0);
  // The second half needs a provider with nothing loaded, so the test stops here if a video is
  // still there.
  ASSERT_FALSE(sdk_->HasRewardedVideo("rewarded"));

  sdk_->videoFills = {false};
  // The failed show above may already have asked for a load, so the check at the end compares with
  // this count and not with zero.
  const auto requests = std::count(sdk_->calls.begin(), sdk_->calls.end(), "RequestRewardedVideo rewarded 99999 99999");
  const auto frame = Frame();
  provider_.ShowVideo("shop");  // nothing loaded
  // The record can still hold events of the first video, so only its last entry is examined, and
  // the empty check protects back(). Nothing about shop may be raised inside the call.
  EXPECT_TRUE(Seen().empty() || Seen().back().find("shop") == std::string::npos);
  RunFrames(2);
  EXPECT_NE(std::find(Seen().begin(), Seen().end(), "video fail shop @" + std::to_string(frame + 1)), Seen().end());
  EXPECT_GT(std::count(sdk_->calls.begin(), sdk_->calls.end(), "RequestRewardedVideo rewarded 99999 99999"), requests);
}

TEST_F(MoPubProviderTest, BeforeTheSdkStartsShowsFailAFrameLater) {
  // Far more frames than the test runs, so the SDK never reports itself started.
  sdk_->initializeFrames = 1000;
  provider_.Initialize({"rewarded", "interstitial", "banner"}, true);
  EXPECT_FALSE(provider_.IsInterstitialReady("main"));
  EXPECT_FALSE(provider_.IsVideoAvailable("main"));
  provider_.ShowAdWithLocation("main");
  provider_.ShowVideo("main");
  EXPECT_TRUE(Seen().empty());
  RunFrames(2);
  EXPECT_EQ(Seen().size(), 2u);
  EXPECT_EQ(sdk_->calls.size(), 2u);  // plug-ins and the start, no load
}

// The script gives three failures and then a fill. If an answer takes half a second, the requests
// lie 0.5, 2.5 and 4.5 seconds apart: the answer time plus waits of 0, 2 and 4. Sixty frames are
// fifteen seconds, enough for all of it, and exactly four requests show that the fill ends the
// retries.
TEST_F(MoPubProviderTest, InterstitialLoadFailuresRetryAfterZeroTwoAndFourSeconds) {
  sdk_->interstitialFills = {false, false, false, true};
  std::vector<double> requests;
  auto connection =
      provider_.GetInterstitialRequestEvent.Connect([&] { requests.push_back(Engine::Time::RealtimeSinceStartup()); });
  provider_.Initialize({"rewarded", "interstitial", "banner"}, true);
  RunFrames(60);
  ASSERT_EQ(requests.size(), 4u);
  const double latency = requests[1] - requests[0];  // the failed load's answer, then at once
  // The tolerance is a little over one quarter-second frame, because a wait can only end on a
  // frame.
  EXPECT_NEAR(requests[2] - requests[1] - latency, 2.0, 0.3);
  EXPECT_NEAR(requests[3] - requests[2] - latency, 4.0, 0.3);
  EXPECT_TRUE(provider_.IsInterstitialReady("main"));
}

TEST_F(MoPubProviderTest, AnInterstitialOnScreenIgnoresASecondRequest) {
  Start();
  provider_.StartCachingInterstitial();
  RunFrames(3);
  ASSERT_TRUE(provider_.IsInterstitialReady("main"));
  provider_.ShowAdWithLocation("main");
  provider_.ShowAdWithLocation("main");
  EXPECT_TRUE(provider_.IsAdShowed());
  RunFrames(4);
  // A second request that was not ignored would add an ending or a failure of its own; the single
  // entry is the end of the first ad.
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].rfind("end of ad", 0), 0u);
}

TEST_F(MoPubProviderTest, ABannerLoadedWhileNotWantedIsHiddenWithOneShowEvent) {
  Start();
  provider_.ShowBanner();
  provider_.HideBanner();  // while it loads
  RunFrames(4);
  EXPECT_EQ(
      std::count_if(Seen().begin(), Seen().end(), [](const std::string& s) { return s.rfind("banner show", 0) == 0; }),
      1);
  EXPECT_EQ(
      std::count_if(Seen().begin(), Seen().end(), [](const std::string& s) { return s.rfind("banner hide", 0) == 0; }),
      1);
  EXPECT_FALSE(sdk_->bannerVisible);
  // The banner did load, so the provider's last word to the SDK has to be the call that hides it.
  EXPECT_EQ(sdk_->calls.back(), "ShowBanner banner false");

  events_.Clear();
  provider_.ShowBanner();  // loaded: shown at once
  // No frame runs between the call and this check, so the banner already loaded is reused without
  // waiting for a new load.
  EXPECT_TRUE(sdk_->bannerVisible);
}

TEST_F(MoPubProviderTest, AWantedBannerRaisesItsShowEventTwiceAndFailuresRetryOnAGrowingWait) {
  Start();
  sdk_->bannerFills = {false, false, true};
  std::vector<double> requests;
  // Holds the times of failed loads: two no-fills give two entries, while the SDK sees three
  // requests, the last of them filled.
  auto connection =
      provider_.BannerIsNotShownEvent.Connect([&] { requests.push_back(Engine::Time::RealtimeSinceStartup()); });
  provider_.ShowBanner();
  RunFrames(40);
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_EQ(std::count(sdk_->calls.begin(), sdk_->calls.end(), "RequestBanner banner 320x50"), 3);
  // A banner that is wanted when it loads raises the show event twice, against once for the
  // unwanted banner in the test above. Code listening to it must cope with the repeat.
  EXPECT_EQ(
      std::count_if(Seen().begin(), Seen().end(), [](const std::string& s) { return s.rfind("banner show", 0) == 0; }),
      2);
  EXPECT_TRUE(sdk_->bannerVisible);
}

TEST_F(MoPubProviderTest, ConsentAndImpressions) {
  Start(true);
  EXPECT_EQ(sdk_->consentGranted, true);
  const auto attributionCalls = attribution_.Calls();
  EXPECT_EQ(std::count_if(attributionCalls.begin(), attributionCalls.end(),
                          [](const auto& call) { return call.method == "startAdRevenueReporting"; }),
            1)
      << "the start turns on the attribution SDK's ad-revenue reports";
  EXPECT_EQ(audienceNetwork_.Calls().size(), 1u);
  provider_.ChangeConsent(false);
  provider_.ChangeConsent(true);
  // Withdrawing and granting consent again adds one call between them, not two, to the one made at
  // the start.
  EXPECT_EQ(audienceNetwork_.Calls().size(), 2u);

  // One impression is followed to both destinations: the tracker queues it and adds 0.02 to its
  // lifetime revenue, and analytics gets an event whose format, source, unit name, currency and
  // value come from the fields given here.
  sdk_->Emit(0, sdk_->ImpressionTracked, std::string("rewarded"),
             MoPub::Impression{
                 "rewarded", "Rewarded Main", "Rewarded Video", "house", "USD", 0.02, {{"id", std::string("imp-1")}}});
  RunFrames(2);
  ASSERT_TRUE(provider_.ImpressionTracker());
  EXPECT_EQ(provider_.ImpressionTracker()->QueuedCount(), 1u);
  EXPECT_DOUBLE_EQ(provider_.ImpressionTracker()->LifetimeRevenue(), 0.02);
  EXPECT_EQ(
      analytics_.Events(),
      std::vector<std::string>{"ad_impression{ad_format=\"Rewarded Video\",ad_platform=\"MoPub\",ad_source=\"house\","
                               "ad_unit_name=\"Rewarded Main\",currency=\"USD\",value=0.020000}"});
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
