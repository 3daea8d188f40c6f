// The interstitial mechanism: its interval, its readiness answer, a cross-promotion ad's reports
// and the provider's events.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/ads/MechanismFixture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Strings = std::vector<std::string>;

class InterstitialMechanismTest : public MechanismTest {
 protected:
  // The count runs on for the life of the fixture, so a test that makes several mechanisms
  // compares it before and after a step instead of expecting an absolute number.
  int CrossPromoRequests() const { return crossPromo_->Requests(AdUnit::Interstitial); }
  // Shows through cross-promotion alone and returns the ad shown.
  std::shared_ptr<ScriptedCrossPromoAd> ShowCrossPromo(const std::string& placement) {
    interstitial_.ShowInterstitial(placement);
    auto ad = crossPromo_->Last();
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function returning void.
    // One show on the last ad also proves that this request reached it, since an ad already used
    // by an earlier request would stand at two.
    EXPECT_TRUE(ad && ad->Shows() == 1);
    return ad;
  }
};

TEST_F(InterstitialMechanismTest, TheIntervalIsReadNowAndAfterEveryFetch) {
  struct Case {
    std::optional<std::string> text;
    int interval;
    int loads;  // cross-promotion ads asked for by the reading
  };
  // Absent text, text that is no number and 2147483648, one past the largest int, read as -1.
  // Surrounding spaces are accepted, so " 4 " reads as 4. Negative numbers are kept as they are:
  // -3 stays -3. Of these readings only the positive one asks for an ad; 0 is a valid interval but
  // loads nothing here.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, -1, 0}, {"abc", -1, 0}, {"2147483648", -1, 0}, {"0", 0, 0}, {" 4 ", 4, 1}, {"-3", -3, 0}}) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    // A new mechanism for each case, because a reading that finds nothing keeps the earlier
    // interval, as the end of this test shows. Reusing one would let a case pass or fail on its
    // predecessor's number.
    InterstitialMechanism& mechanism = Engine::GameObject::Create("Other").AddComponent<InterstitialMechanism>();
    mechanism.SetCrossPromoAds(crossPromo_);
    SetCrossPromoAvailable(true);
    const int before = CrossPromoRequests();
    DEVID::SetConfiguration(c.text ? PropertyListValues{{InterstitialMechanism::IntervalKey, *c.text}}
                                   : PropertyListValues{});
    mechanism.Initialize();
    EXPECT_EQ(mechanism.CrossPromoInterval(), c.interval);
    EXPECT_EQ(CrossPromoRequests() - before, c.loads);
    Engine::Object::Destroy(mechanism.GetGameObject());
    RunFrames(1);
  }

  // A fetched value overrides the packaged one; an empty reading keeps what was read.
  StartWithIntervals({{InterstitialMechanism::IntervalKey, "0"}});
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(R"({"BriselInterstitialInterval": "2"})");
  EXPECT_EQ(interstitial_.CrossPromoInterval(), 2);
  // Now neither the packaged configuration nor the fetched JSON holds the key. At a first start
  // that reads as -1, but here the 2 read before has to survive.
  DEVID::SetConfiguration(PropertyListValues{});
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(R"({"other": "x"})");
  EXPECT_EQ(interstitial_.CrossPromoInterval(), 2);
}

TEST_F(InterstitialMechanismTest, ReadyOnlyWhenARequestWouldBeServed) {
  struct Case {
    const char* name;
    std::optional<std::string> interval;
    bool crossPromo;
    bool providerReady;
    bool ready;
  };
  // With a negative or absent interval an available cross-promotion ad does not count, so the
  // answer rests on the provider. With 0 the ad does count and can stand in for a provider that is
  // not ready. A ready provider is enough by itself, even at -1.
  for (const Case& c : std::vector<Case>{
           {"no interval, cross-promotion available", std::nullopt, true, false, false},
           {"interval -1, cross-promotion available", "-1", true, false, false},
           {"interval 0, cross-promotion available", "0", true, false, true},
           {"interval 0, nothing available", "0", false, false, false},
           {"interval -1, provider ready", "-1", false, true, true},
       }) {
    SCOPED_TRACE(c.name);
    InterstitialMechanism& mechanism = Engine::GameObject::Create("Other").AddComponent<InterstitialMechanism>();
    mechanism.SetSceneHost(HostSource());
    mechanism.SetCrossPromoAds(crossPromo_);
    mechanism.SetAdsProvider(&provider_);
    SetCrossPromoAvailable(c.crossPromo);
    provider_.SetInterstitialReady(c.providerReady);
    DEVID::SetConfiguration(c.interval ? PropertyListValues{{InterstitialMechanism::IntervalKey, *c.interval}}
                                       : PropertyListValues{});
    mechanism.Initialize();
    EXPECT_EQ(mechanism.IsInterstitialReady("menu"), c.ready);
    // Declared before the connection because the handler holds it by reference; locals are
    // destroyed in reverse order, so the flag outlives the handler.
    bool failed = false;
    Engine::ScopedConnection onFail = mechanism.InterstitialFailEvent.Connect([&] { failed = true; });
    mechanism.ShowInterstitial("menu");
    RunFrames(3);
    // Ties the answer to what a request then does: "not ready" has to end in the fail event within
    // three frames, and "ready" must not. A readiness rule changed without the matching change in
    // the show path breaks here.
    EXPECT_EQ(failed, !c.ready);
    Engine::Object::Destroy(mechanism.GetGameObject());
    RunFrames(1);
  }
}

TEST_F(InterstitialMechanismTest, ALoadedAdNoLongerCountsOnceTheIntervalTurnsNegative) {
  SetCrossPromoAvailable(true);
  StartWithIntervals({{InterstitialMechanism::IntervalKey, "2"}});
  // Confirms that the positive interval really asked for an ad. Without this, the two negative
  // answers below could come from there being no ad at all.
  ASSERT_EQ(CrossPromoRequests(), 1);
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(R"({"BriselInterstitialInterval": "-1"})");
  EXPECT_FALSE(interstitial_.IsCpInterstitalReady());
  // The test hands over no provider, so this answer depends on cross-promotion alone, and the ad
  // loaded under interval 2 must not make it true.
  EXPECT_FALSE(interstitial_.IsInterstitialReady("menu"));
}

TEST_F(InterstitialMechanismTest, ACrossPromotionAdEndsOnceWhateverItReports) {
  struct Case {
    const char* name;
    std::vector<std::string> reports;
    std::string ending;
  };
  // The first report decides the ending and a later one changes nothing: failed then hidden is a
  // "fail", hidden then failed is a "close".
  for (const Case& c : std::vector<Case>{{"failed, then hidden", {"failed", "hidden"}, "fail"},
                                         {"hidden, then failed", {"hidden", "failed"}, "close"},
                                         {"hidden twice", {"hidden", "hidden"}, "close"},
                                         {"failed twice", {"failed", "failed"}, "fail"}}) {
    SCOPED_TRACE(c.name);
    events_.Clear();
    SetCrossPromoAvailable(true);
    StartWithIntervals({{InterstitialMechanism::IntervalKey, "1"}});
    auto ad = ShowCrossPromo("menu");
    ad->ReportShown();
    // The reports are made within this frame. The display is stamped with it and the ending with
    // the next one: with r at 5, the list reads "display menu @5", then "close @6" or "fail @6".
    const std::int64_t r = Frame();
    for (const std::string& report : c.reports) report == "failed" ? ad->ReportShowFailed() : ad->ReportHidden();
    ad->ReportClicked();  // after its end: no longer heard
    // The ad is still alive while its own reports are being delivered; the release comes with a
    // later frame, as checked after the frames have run.
    EXPECT_FALSE(ad->Destroyed());
    RunFrames(3);
    // The whole list is compared, so a second ending or a click relayed after the end would fail
    // the case.
    EXPECT_EQ(Seen(), (Strings{"display menu @" + std::to_string(r), c.ending + " @" + std::to_string(r + 1)}));
    EXPECT_TRUE(ad->Destroyed());
  }
}

TEST_F(InterstitialMechanismTest, TheReleaseWaitsAFrameButTheNextRequestGetsAFreshAd) {
  SetCrossPromoAvailable(true);
  StartWithIntervals({{InterstitialMechanism::IntervalKey, "1"}});
  auto first = ShowCrossPromo("menu");
  first->ReportHidden();
  auto second = ShowCrossPromo("menu");  // the same frame as the first one's end
  // The first ad has ended but is not yet destroyed, so it still exists at this point. The new
  // request must get another object and not the one awaiting release.
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->ShownAfterDestroy());
  RunFrames(1);
  EXPECT_TRUE(first->Destroyed());
  // The delayed release has to hit the ad that ended. If it acted on whichever ad is current when
  // the frame comes, it would destroy the second one while it is on screen.
  EXPECT_FALSE(second->Destroyed());
}

TEST_F(InterstitialMechanismTest, ARequestWhileAnAdIsUpIsIgnoredAndOnlyThatAdEnds) {
  SetCrossPromoAvailable(false);
  StartWithIntervals({{InterstitialMechanism::IntervalKey, "3"}});
  HandOverProvider();
  provider_.SetInterstitialReady(true);
  interstitial_.ShowInterstitial("first");
  interstitial_.ShowInterstitial("second");  // the provider still says ready, and ignores it
  // Both requests went towards the provider, so both are counted, although the second one put no
  // further ad on screen.
  EXPECT_EQ(interstitial_.NormalAdsCounter(), 2);
  RunFrames(3);
  // One display and one close for two requests. The display arrives a frame after the show and
  // carries the latest placement, which is why it says "second" for the ad that "first" asked for.
  EXPECT_EQ(Seen(), (Strings{"display second @2", "close @3"}));

  // Its own cross-promotion ad on screen: the second request is not even counted.
  events_.Clear();
  SetCrossPromoAvailable(true);
  auto ad = ShowCrossPromo("third");
  interstitial_.ShowInterstitial("fourth");
  EXPECT_EQ(ad->Shows(), 1);
  // The third request came with the count at 2 under interval 3, went to cross-promotion and set
  // the count back to 0. Had the fourth been counted, this would read 1.
  EXPECT_EQ(interstitial_.NormalAdsCounter(), 0);
  ad->ReportShown();
  ad->ReportHidden();
  RunFrames(1);
  EXPECT_EQ(Seen(), (Strings{"display third @4", "close @5"}));
}

TEST_F(InterstitialMechanismTest, TheFirstProviderIsKeptAndItsEventsRelayedOnce) {
  StartWithIntervals({});
  HandOverProvider();
  ScriptedAdsProvider& other = Engine::GameObject::Create("Other").AddComponent<ScriptedAdsProvider>();
  // Once a provider is set, another one, the same one again and null are all without effect.
  // Connecting the same one twice would double each event in the list below.
  interstitial_.SetAdsProvider(&other);
  interstitial_.SetAdsProvider(&provider_);
  interstitial_.SetAdsProvider(nullptr);
  EXPECT_EQ(interstitial_.AdsProvider(), &provider_);
  provider_.SetInterstitialReady(true);
  // Frames are counted from the show, which happens in frame 1: the display and the click come in
  // frame 2 and the failure in frame 3.
  provider_.ScriptInterstitial({.ending = AdEnding::Fail, .displayFrame = 1, .endFrame = 2, .clicked = true});
  interstitial_.ShowInterstitial("menu");
  interstitial_.StartCachingInterstitial();
  RunFrames(3);
  EXPECT_EQ(Seen(), (Strings{"display menu @2", "click @2", "fail @3"}));
  EXPECT_EQ(provider_.CallCount("StartCachingInterstitial"), 1u);
  // The rejected provider receives neither the show nor the caching request.
  EXPECT_EQ(other.Calls(), Strings{});
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
