// The scripted provider keeps the contract the mechanisms rely on: nothing inside a call or in the
// frame of the request, one ending per show, a second interstitial ignored while one is up.

#include <gtest/gtest.h>

#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/ScriptedAdsProvider.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

// Calls the scripted provider directly, with no mechanism in between, and compares the exact list
// of stamped events. The constructor stamps the events and runs one frame, so the first request of
// each test falls in frame 1. Outcomes are scripted as frame offsets from the request, and calls
// are recorded separately from events, which lets a test tell a request that was ignored from one
// never made.
class ScriptedAdsProviderTest : public AdsTest {
 protected:
  ScriptedAdsProviderTest() {
    Stamp(provider_.InterstitialDisplayEvent, "display");
    Stamp(provider_.EndOfAdEvent, "close");
    Stamp(provider_.AdFailEvent, "fail");
    Stamp(provider_.InterstitialClickedEvent, "click");
    Stamp(provider_.VideoDisplayEvent, "video display");
    Stamp(provider_.VideoSuccessEvent, "video success");
    Stamp(provider_.VideoCaneceledEvent, "video cancel");
    Stamp(provider_.VideoFailEvent, "video fail");
    Stamp(provider_.BannerShowEvent, "banner show");
    Stamp(provider_.BannerIsNotShownEvent, "banner not shown");
    Stamp(provider_.BannerHideEvent, "banner hide");
    RunFrames(1);
  }

  ScriptedAdsProvider& provider_ = Engine::GameObject::Create("Provider").AddComponent<ScriptedAdsProvider>();
};

TEST_F(ScriptedAdsProviderTest, AnInterstitialEndsOnceAfterItsRequestAndASecondOneIsIgnored) {
  provider_.SetInterstitialReady(true);
  ASSERT_TRUE(provider_.IsInterstitialReady("menu"));
  provider_.ShowAdWithLocation("menu");
  provider_.ShowAdWithLocation("menu");  // while the first is up
  EXPECT_TRUE(Seen().empty());
  RunFrames(4);
  // Without a script the ad displays one frame after the request and closes two after it: 1 + 1
  // and 1 + 2.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"display menu @2", "close @3"}));
  // The ignored request is still recorded as a call, although it raises no event.
  EXPECT_EQ(provider_.CallCount("ShowAdWithLocation"), 2u);
  EXPECT_FALSE(provider_.InterstitialOnScreen());
}

TEST_F(ScriptedAdsProviderTest, ScriptedOutcomesComeAtTheirFramesInOrder) {
  provider_.SetVideoReady(true);
  // A setting for one placement overrides the general one: shop is not ready while level still is.
  provider_.SetVideoReady("shop", false);
  // Requested in frame 1, this gives a display at 2 and a cancel at 4. The interstitial scripted
  // below has no display and fails at 2, independently of the video on screen.
  provider_.ScriptVideo({.ending = AdEnding::Cancel, .displayFrame = 1, .endFrame = 3, .clicked = false});
  provider_.ScriptInterstitial({.ending = AdEnding::Fail, .displayFrame = 0, .endFrame = 1, .clicked = false});
  provider_.ShowVideo("level");
  EXPECT_TRUE(provider_.IsVideoShowed());
  provider_.ShowAdWithLocation("menu");
  RunFrames(4);
  provider_.ShowVideo("shop");   // not ready: fails a frame later
  // The script above was used up by the first video, so this one takes the default course:
  // requested in frame 5, it displays at 6 and succeeds at 7. The failed request for shop in the
  // same frame does not hold it up.
  provider_.ShowVideo("level");  // unscripted: rewarded
  RunFrames(3);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"video display level @2", "fail @2", "video cancel @4",
                                              "video fail shop @6", "video display level @6", "video success @7"}));
}

TEST_F(ScriptedAdsProviderTest, ABannerLoadsOrFailsAFrameLater) {
  provider_.ShowBanner();
  EXPECT_TRUE(Seen().empty());
  RunFrames(1);
  provider_.HideBanner();
  provider_.SetBannerFills(false);
  provider_.ShowBanner();
  RunFrames(1);
  // The hide and the second request are both made in frame 2, and their events arrive in frame 3
  // in the order of the calls.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"banner show @2", "banner hide @3", "banner not shown @3"}));
  EXPECT_EQ(provider_.Calls(), (std::vector<std::string>{"ShowBanner", "HideBanner", "ShowBanner"}));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
