// The banner mechanism over simulated real time (a quarter second per frame): which source fills
// each banner, the refresh period, a cross-promotion banner's reuse, and the banner's way back
// after a full-screen ad.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "publisher/ads/BannerMechanism.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/RaiseEvent.h"
#include "tests/support/ScriptedAdsProvider.h"
#include "tests/support/ScriptedCrossPromoAds.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

class BannerMechanismTest : public AdsTest {
 protected:
  // Both sources are in place, with a cross-promotion banner available, and one frame has passed
  // before a test body starts.
  BannerMechanismTest() {
    banner_.SetCrossPromoAds(crossPromo_);
    banner_.SetAdsProvider(&provider_);
    crossPromo_->SetAvailable(AdUnit::Banner, true);
    RunFrames(1);
  }

  // Replaces all remote values, so a call must name each key its test needs; a key left out counts
  // as absent.
  static void Remote(const std::string& json) { FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(json); }
  std::size_t ProviderShows() const { return provider_.CallCount("ShowBanner"); }
  std::size_t ProviderHides() const { return provider_.CallCount("HideBanner"); }
  std::size_t Shows() const { return ProviderShows() + static_cast<std::size_t>(crossPromo_->Shows()); }

  // The source of each banner put up so far: C cross-promotion, P provider.
  void Observe() {
    // Adds at most one letter per call, since the seen count jumps to the current total. It must
    // therefore run after each frame in which a banner may go up, as RunObserved does.
    while (seenShows_ < Shows()) {
      kinds_ += crossPromo_->Shows() > seenCrossPromoShows_ ? 'C' : 'P';
      seenCrossPromoShows_ = crossPromo_->Shows();
      seenShows_ = Shows();
    }
  }
  void RunObserved(int frames) {
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      Observe();
    }
  }
  // Real seconds from now until the next banner goes up (frame by frame, at most a minute).
  double SecondsUntilTheNextBanner() {
    // The limit is 240 frames of a quarter second, or 60 s; about that much is returned if no
    // banner goes up. The result is a whole number of frames, so it can exceed the true period by
    // up to 0.25 s.
    const double start = Engine::Time::RealtimeSinceStartup();
    const std::size_t shows = Shows();
    for (int i = 0; i < 240 && Shows() == shows; ++i) RunFrames(1);
    return Engine::Time::RealtimeSinceStartup() - start;
  }

  std::shared_ptr<ScriptedCrossPromoAds> crossPromo_ = std::make_shared<ScriptedCrossPromoAds>();
  // The scene objects own these components; the fixture holds only references to them.
  ScriptedAdsProvider& provider_ = Engine::GameObject::Create("Provider").AddComponent<ScriptedAdsProvider>();
  BannerMechanism& banner_ = Engine::GameObject::Create("BannerMechanism").AddComponent<BannerMechanism>();
  std::string kinds_;
  std::size_t seenShows_ = 0;
  int seenCrossPromoShows_ = 0;
};

// The first banner goes up at once. The 20 frames last 5 s, and refreshes at 1.25, 2.5, 3.75 and 5
// s bring four more, which makes five in turn, beginning with cross-promotion.
TEST_F(BannerMechanismTest, WithIntervalTwoTheSourcesAlternateAtEachRefresh) {
  Remote(R"({"BriselBannerInterval": "2", "BannerRefreshTime": "1"})");
  EXPECT_EQ(BannerMechanism::Instance(), &banner_);
  banner_.ShowBanner();
  Observe();
  RunObserved(20);  // a refresh after every 1.25 s
  EXPECT_EQ(kinds_, "CPCPC");
  EXPECT_EQ(banner_.Count(), 5);
}

// An absent, zero, negative or unparsable period gives 20 s, and only the unparsable one is
// logged.
TEST_F(BannerMechanismTest, TheRefreshPeriod) {
  struct Case {
    std::optional<std::string> text;
    double seconds;
    bool warned;
  };
  for (const Case& c : std::vector<Case>{
           {std::nullopt, 20, false}, {"0", 20, false}, {"abc", 20, true}, {"1.5", 1.5, false}, {"-4", 20, false}}) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    log_.Clear();
    Remote(c.text ? R"({"BriselBannerInterval": "2", "BannerRefreshTime": ")" + *c.text + R"("})"
                  : R"({"BriselBannerInterval": "2"})");
    // A new banner for each case, because a mechanism keeps its last good period: on a shared one
    // the 1.5 of one case could carry over into another.
    BannerMechanism& banner = Engine::GameObject::Create("Banner").AddComponent<BannerMechanism>();
    banner.SetAdsProvider(&provider_);
    banner.ShowBanner();
    const double seconds = SecondsUntilTheNextBanner();
    // A refresh comes on the first frame after the period has passed, so the wait is longer than
    // the period by at most one frame: for 1.5 s it ends by 1.75 s.
    EXPECT_GT(seconds, c.seconds);
    EXPECT_LE(seconds, c.seconds + 0.25);
    EXPECT_EQ(Logged("brisel banner time refresh parse error: "), c.warned);
    banner.HideBanner(true);
    Engine::Object::Destroy(banner.GetGameObject());
    RunFrames(1);
  }
}

TEST_F(BannerMechanismTest, AnUnparsablePeriodKeepsThePreviousOne) {
  Remote(R"({"BriselBannerInterval": "2", "BannerRefreshTime": "1.5"})");
  banner_.ShowBanner();
  // The new text arrives while the first period is already running, so that period still lasts 1.5
  // s.
  Remote(R"({"BriselBannerInterval": "2", "BannerRefreshTime": "abc"})");
  SecondsUntilTheNextBanner();  // that refresh reads "abc"
  EXPECT_TRUE(Logged("brisel banner time refresh parse error: 'abc'"));
  // Measures the period that follows the failed parse: 1.5 s again, not the 20 s default.
  const double seconds = SecondsUntilTheNextBanner();
  EXPECT_GT(seconds, 1.5);
  EXPECT_LE(seconds, 1.75);
}

// With interval 1 the turns all go to cross-promotion. Time on screen adds up over hides: 1 s is
// within the 2 s period, so the banner is kept and shown again, while 2.5 s is past it, so hiding
// destroys the banner.
TEST_F(BannerMechanismTest, ACrossPromotionBannerIsReusedUntilItsTimeOnScreenPassesThePeriod) {
  Remote(R"({"BriselBannerInterval": "1", "BannerRefreshTime": "2"})");
  banner_.ShowBanner();
  const auto first = crossPromo_->Last();
  ASSERT_TRUE(first);
  RunFrames(4);  // 1 s
  banner_.HideBanner(true);
  EXPECT_FALSE(first->Destroyed());
  banner_.ShowBanner();
  EXPECT_EQ(crossPromo_->Last(), first);
  EXPECT_EQ(first->Shows(), 2);
  RunFrames(6);  // 1.5 s more: 2.5 s in all
  banner_.HideBanner(true);
  EXPECT_TRUE(first->Destroyed());
  banner_.ShowBanner();
  // The old banner is destroyed, so the next show has to make another.
  EXPECT_NE(crossPromo_->Last(), first);
}

TEST_F(BannerMechanismTest, ACrossPromotionBannerRelaysItsShownReportWhileUp) {
  Remote(R"({"BriselBannerInterval": "1"})");
  int shown = 0;
  // Declared after the counter it captures, so the connection ends before the counter does.
  Engine::ScopedConnection onShown = banner_.BannerShowedEvent().Connect([&] { ++shown; });
  banner_.ShowBanner();
  const auto ad = crossPromo_->Last();
  ad->ReportShown();
  banner_.HideBanner(true);
  // The banner is down, so this second report is not passed on and the count stays at one.
  ad->ReportShown();
  EXPECT_EQ(shown, 1);
}

// The provider does not step in for a missing cross-promotion banner. The turn is still counted
// and the mechanism still reports a banner on screen, so the next refresh moves on to the
// provider.
TEST_F(BannerMechanismTest, ACrossPromotionTurnWithoutABannerLeavesTheSlotEmpty) {
  crossPromo_->SetAvailable(AdUnit::Banner, false);
  Remote(R"({"BriselBannerInterval": "2", "BannerRefreshTime": "1"})");
  const std::size_t hides = ProviderHides();
  banner_.ShowBanner();
  EXPECT_TRUE(banner_.BannerOnScreen());
  EXPECT_EQ(banner_.Count(), 1);
  EXPECT_EQ(ProviderShows(), 0u);
  // The empty turn also hides the provider's banner, so none of its own stays in the slot.
  EXPECT_GT(ProviderHides(), hides);
  SecondsUntilTheNextBanner();
  EXPECT_EQ(ProviderShows(), 1u);  // the provider's turn
}

// The period of 1 s would allow several refreshes in these 5 s, yet the provider is asked only
// once and cross-promotion not at all.
TEST_F(BannerMechanismTest, WithIntervalZeroOrUnparsableTheProviderRefreshesItsOwn) {
  for (const char* interval : {"0", "abc"}) {
    SCOPED_TRACE(interval);
    log_.Clear();
    Remote(std::string(R"({"BannerRefreshTime": "1", "BriselBannerInterval": ")") + interval + "\"}");
    const std::size_t shows = ProviderShows();
    banner_.ShowBanner();
    RunFrames(20);
    EXPECT_EQ(ProviderShows(), shows + 1);
    EXPECT_EQ(crossPromo_->Shows(), 0);
    EXPECT_EQ(Logged("brisel banner config parse error: 'abc'"), std::string(interval) == "abc");
    banner_.HideBanner(true);
  }
}

TEST_F(BannerMechanismTest, AWantedBannerComesBackOnEachEndingOfAFullScreenAd) {
  struct Case {
    const char* name;
    // A reference, so that raising it reaches the handlers connected to the layer's own event.
    const Engine::Event<DEVID>& ending;
  };
  for (const Case& c : std::vector<Case>{{"interstitial closed", DEVID::InterstitialCloseEvent},
                                         {"interstitial failed", DEVID::InterstitialFailEvent},
                                         {"video cancelled", DEVID::VideoCancelEvent},
                                         {"video failed", DEVID::VideoFailEvent},
                                         {"video rewarded", DEVID::VideoSuccessEvent}}) {
    SCOPED_TRACE(c.name);
    const std::size_t shows = ProviderShows();
    // No remote values are set in this test, so the banners come from the provider. The second
    // call finds one already up and does not show another.
    banner_.ShowBanner();
    banner_.ShowBanner();
    EXPECT_EQ(ProviderShows(), shows + 1);
    banner_.FullscreenAdShowed();
    EXPECT_FALSE(banner_.BannerOnScreen());
    banner_.ShowBanner();  // under the full-screen ad
    // The request is not passed on while the full-screen ad is up.
    EXPECT_EQ(ProviderShows(), shows + 1);
    Halvorn::Testing::RaiseEvent(c.ending);
    EXPECT_TRUE(banner_.BannerOnScreen());
    // The ending brings up exactly one banner, although two requests came before it: the standing
    // one and the one made under the ad.
    EXPECT_EQ(ProviderShows(), shows + 2);

    // Given up during the full-screen ad: it stays down.
    banner_.FullscreenAdShowed();
    banner_.HideBanner(true);
    // Hiding withdrew the request, so the same ending that restored the banner above now does
    // nothing.
    Halvorn::Testing::RaiseEvent(c.ending);
    EXPECT_FALSE(banner_.BannerOnScreen());
    EXPECT_EQ(ProviderShows(), shows + 2);
  }
}

TEST_F(BannerMechanismTest, ALateProviderBannerIsTakenDownUnderCrossPromotion) {
  Remote(R"({"BriselBannerInterval": "1"})");
  // Cross-promotion now holds the slot, so a provider banner would be a second one.
  banner_.ShowBanner();
  provider_.ShowBanner();  // a load that was still on its way
  const std::size_t hides = ProviderHides();
  RunFrames(1);
  // The mechanism notices the stray banner on the next frame and hides it once.
  EXPECT_EQ(ProviderHides(), hides + 1);
  EXPECT_FALSE(provider_.BannerVisible());

  // Another provider: the first one's banner is no longer watched.
  ScriptedAdsProvider& other = Engine::GameObject::Create("Other").AddComponent<ScriptedAdsProvider>();
  banner_.SetAdsProvider(&other);
  EXPECT_EQ(banner_.AdsProvider(), &other);
  provider_.ShowBanner();
  RunFrames(1);
  // The count has not moved and the old provider's banner stays visible: after the switch the
  // mechanism leaves it alone.
  EXPECT_EQ(ProviderHides(), hides + 1);
  EXPECT_TRUE(provider_.BannerVisible());
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
