// The ad mechanisms over the program's cross-promotion: the framework's service started through
// Core with a scripted waterfall source, its web-view ads drawn by scripted native classes whose
// reports the tests send as the native side would. Also what the mechanisms do when the service
// is not there to ask.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "framework/crosspromo/controllers/InterstitialController.h"
#include "framework/crosspromo/webview/WebViewNames.h"
#include "publisher/ads/BannerMechanism.h"
#include "publisher/ads/FrameworkCrossPromoAds.h"
#include "publisher/ads/InterstitialMechanism.h"
#include "publisher/ads/RewardedMechanism.h"
#include "publisher/devid/DEVID.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/support/ScriptedAdsProvider.h"
#include "tests/support/ScriptedWebViews.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

namespace W = Halvorn::CrossPromo::WebView;
using Halvorn::Testing::ScriptedWebViews;
using Lines = std::vector<std::string>;

// Keeps one mechanism of each kind on its own game object and turns their events into text lines
// in seen_, stamped with the frame they arrived in. The tests play both ends: they call a
// mechanism as the game would, read the ad's id from views_, and send the native reports back
// under that id. Comparing seen_ then checks the kind, order and frame of the events together.
class CrossPromoServiceAdsTest : public Halvorn::Testing::CrossPromoTest {
 protected:
  // The static configuration is reset before the intervals go in, so nothing left by an earlier
  // test is read. It has to be in place before Initialize(), where the mechanisms read it.
  CrossPromoServiceAdsTest() {
    DEVID::ResetForTests();
    FirebaseRemoteConfig::ResetForTests();
    // With an interval of 1 the turn falls to the service each time: the rewarded test shows two
    // ads in a row and both reach the native view.
    DEVID::SetConfiguration(
        PropertyListValues{{InterstitialMechanism::IntervalKey, "1"}, {RewardedMechanism::IntervalKey, "1"}});
    interstitial_.InterstitialDisplayEvent.Connect([this](const std::string& p) { Note("display " + p); });
    interstitial_.InterstitialCloseEvent.Connect([this] { Note("close"); });
    interstitial_.InterstitialClickEvent.Connect([this] { Note("click"); });
    interstitial_.InterstitialFailEvent.Connect([this] { Note("fail"); });
    rewarded_.VideoDisplayEvent.Connect([this](const std::string& p) { Note("video display " + p); });
    rewarded_.VideoSuccessEvent.Connect([this] { Note("video success"); });
    rewarded_.VideoCanceledEvent.Connect([this] { Note("video cancel"); });
    rewarded_.VideoFailEvent.Connect([this](const std::string& p) { Note("video fail " + p); });
    banner_.BannerShown.Connect([this] { Note("banner shown"); });
  }
  ~CrossPromoServiceAdsTest() override {
    // Gone while the native views are still there to unload a banner.
    for (Engine::Component* mechanism :
         {static_cast<Engine::Component*>(&interstitial_), static_cast<Engine::Component*>(&rewarded_),
          static_cast<Engine::Component*>(&banner_)})
      Engine::Object::Destroy(mechanism->GetGameObject());
    // Run inside the destructor body because members are torn down only after it ends: views_
    // still exists during this frame.
    RunFrames(1);
    DEVID::ResetForTests();
    FirebaseRemoteConfig::ResetForTests();
  }

  // The service started with one entry of each format, its creatives downloaded, and the
  // mechanisms reading their intervals.
  void StartWithAds() {
    // The creatives and the impression answer are served before the start and the feeds, so a
    // download finds them as soon as an entry asks for one.
    ServeCreative("a.mp4");
    ServeCreative("host.html");
    server_.Serve("impression-a", "ok", "text/plain");
    ASSERT_TRUE(Start());
    for (AdUnit format : {AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded}) {
      // Availability is awaited before the next format is fed, so a creative that does not arrive
      // fails under its own format.
      Feed(format, {Entry("a", "a.mp4", "host.html")});
      ASSERT_TRUE(RunUntil([&] { return Service()->IsAdAvailable(format); }));
    }
    Initialize();
  }
  // Separate from StartWithAds() so that FailedStartTest can call it after a start that left the
  // service uninitialized. The banner mechanism takes no part; its test sets the interval through
  // the remote configuration.
  void Initialize() {
    interstitial_.Initialize();
    rewarded_.Initialize();
  }
  // The frame is read when the event arrives: "close" noted in frame 12 becomes "close @12".
  void Note(const std::string& what) { seen_.push_back(what + " @" + std::to_string(Engine::Time::FrameCount())); }
  // Builds an expected line in the same form as Note(), so the two must change together.
  std::string At(const std::string& what, std::int64_t frame) const { return what + " @" + std::to_string(frame); }
  // Matches from the start of the line and ignores the frame. "display" is therefore not found in
  // "video display double_coins @5". A line counts until seen_ is cleared.
  bool Saw(const std::string& prefix) const {
    for (const auto& line : seen_)
      if (line.starts_with(prefix)) return true;
    return false;
  }

  // Declared before the mechanisms, so the scripted native classes exist when those are created
  // and outlive the destructor's last frame.
  ScriptedWebViews views_;
  Lines seen_;
  ScriptedAdsProvider& provider_ = Engine::GameObject::Create("Provider").AddComponent<ScriptedAdsProvider>();
  // References only: the component belongs to its game object, which the fixture's destructor
  // destroys.
  InterstitialMechanism& interstitial_ =
      Engine::GameObject::Create("InterstitialMechanism").AddComponent<InterstitialMechanism>();
  RewardedMechanism& rewarded_ = Engine::GameObject::Create("RewardedMechanism").AddComponent<RewardedMechanism>();
  BannerMechanism& banner_ = Engine::GameObject::Create("BannerMechanism").AddComponent<BannerMechanism>();
};

// Each report is sent only after the event of the one before has arrived, which fixes the order
// the final checks rely on.
TEST_F(CrossPromoServiceAdsTest, AnInterstitialIsShownClickedAndClosedThroughTheService) {
  StartWithAds();
  EXPECT_TRUE(interstitial_.IsInterstitialReady("level_end"));
  interstitial_.ShowInterstitial("level_end");
  const std::string id = views_.LastInterstitialId();
  ASSERT_FALSE(id.empty()) << "the service's interstitial reached the native view";

  ScriptedWebViews::InterstitialReport(W::OnAdShown, id);
  ASSERT_TRUE(RunUntil([&] { return Saw("display"); }));
  ScriptedWebViews::InterstitialReport(W::OnAdClicked, id);
  ASSERT_TRUE(RunUntil([&] { return Saw("click"); }));
  ScriptedWebViews::InterstitialReport(W::OnAdHidden, id);
  ASSERT_TRUE(RunUntil([&] { return Saw("close"); }));
  const std::int64_t closed = Engine::Time::FrameCount();
  // Extra frames give a repeated or late event time to show up; the count of three would then
  // fail.
  RunFrames(3);
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_TRUE(seen_[0].starts_with("display level_end"));
  EXPECT_TRUE(seen_[1].starts_with("click"));
  // RunUntil() stops in the frame that noted the close, so `closed` is the frame expected in the
  // stamp.
  EXPECT_EQ(seen_[2], At("close", closed));
  EXPECT_EQ(Requests("impression-a"), 1) << "the shown report counted one impression";
  const auto controller =
      std::dynamic_pointer_cast<Halvorn::CrossPromo::InterstitialController>(Controller(AdUnit::Interstitial));
  EXPECT_EQ(controller->LiveAdCount(), 0u) << "the closed ad left the service";
}

// Both cases differ only in the data of the hidden report: "true" must end in success, "false" in
// a cancel. Each show must also produce its display line first.
TEST_F(CrossPromoServiceAdsTest, ARewardedAdEndsBySuccessOnlyWhenTheRewardWasEarned) {
  struct Case {
    const char* name;
    const char* hiddenData;
    const char* ending;
  };
  StartWithAds();
  for (const Case& c :
       std::vector<Case>{{"watched to the end", "true", "video success"}, {"closed early", "false", "video cancel"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RunUntil([&] { return Service()->IsAdAvailable(AdUnit::Rewarded); }));
    seen_.clear();
    // The scripted class keeps its calls across the loop, so the new show is found by the
    // difference: 0 to 1 in the first case, 1 to 2 in the second if nothing else was called.
    const std::size_t showsBefore = views_.Rewarded().Calls().size();
    rewarded_.ShowRewarded("double_coins");
    ASSERT_EQ(views_.Rewarded().Calls().size(), showsBefore + 1);
    const std::string id = views_.LastRewardedId();
    ASSERT_TRUE(views_.RewardedReport(id, W::ShownEvent, "true"));
    ASSERT_TRUE(RunUntil([&] { return Saw("video display"); }));
    ASSERT_TRUE(views_.RewardedReport(id, W::HiddenEvent, c.hiddenData));
    // Waits for any second line rather than the expected ending, so a wrong ending is reported
    // with its text below instead of as a timeout.
    ASSERT_TRUE(RunUntil([&] { return seen_.size() == 2; }));
    RunFrames(3);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_TRUE(seen_[0].starts_with("video display double_coins"));
    EXPECT_TRUE(seen_[1].starts_with(c.ending)) << seen_[1];
    // Gives the service a fresh entry, which the wait at the top of the next round depends on.
    Feed(AdUnit::Rewarded, {Entry("a", "a.mp4", "host.html")});
  }
}

TEST_F(CrossPromoServiceAdsTest, TheFirstBannerIsTheServicesBannerAndTheNextTheProviders) {
  StartWithAds();
  // An interval of 2 gives the service the first banner of each pair tested here and leaves the
  // second to the provider. It must arrive before the first ShowBanner().
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(R"({"BriselBannerInterval": "2"})");
  banner_.SetAdsProvider(&provider_);
  banner_.ShowBanner();
  const std::string id = views_.LastBannerId();
  ASSERT_FALSE(id.empty()) << "the service's banner reached the native view";
  EXPECT_EQ(provider_.CallCount("ShowBanner"), 0u);
  ScriptedWebViews::BannerReport(W::OnBannerShown, id);
  ASSERT_TRUE(RunUntil([&] { return Saw("banner shown"); }));

  banner_.ReloadBanners();
  EXPECT_EQ(provider_.CallCount("ShowBanner"), 1u) << "the second banner is the provider's";
  // Handing the turn to the provider also has to take the service's banner down, so hiding it is
  // the last native call.
  EXPECT_EQ(views_.Banner().Calls().back().method, W::HideBannerMethod);
}

// One FrameworkCrossPromoAds object lives through the time before the start, the running service
// and the stop. An answer or service pointer kept from an earlier call would fail one of the three
// stages.
TEST_F(CrossPromoServiceAdsTest, TheServiceIsAskedForOnEveryUse) {
  FrameworkCrossPromoAds crossPromo;
  // Before the framework has started there is no service to ask.
  EXPECT_FALSE(crossPromo.IsAdAvailable(AdUnit::Interstitial));
  EXPECT_EQ(crossPromo.GetAd(AdUnit::Interstitial), nullptr);
  StartWithAds();
  EXPECT_TRUE(crossPromo.IsAdAvailable(AdUnit::Interstitial));
  Stop();
  EXPECT_FALSE(crossPromo.IsAdAvailable(AdUnit::Interstitial));
  EXPECT_EQ(crossPromo.GetAd(AdUnit::Interstitial), nullptr);
}

struct FailedStart {
  const char* name;
  const char* section;  // the cross-promotion section; empty: none
};

class FailedStartTest : public CrossPromoServiceAdsTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, RequestsGoToTheProviderOrMissAFrameLater) {
  SetSection("CrossPromo", GetParam().section);
  // The framework itself still starts; only the cross-promotion service stays uninitialized.
  ASSERT_TRUE(Start());
  ASSERT_FALSE(Service()->IsInitialized());
  Initialize();
  FrameworkCrossPromoAds crossPromo;
  for (AdUnit format : {AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded}) {
    EXPECT_FALSE(crossPromo.IsAdAvailable(format));
    EXPECT_EQ(crossPromo.GetAd(format), nullptr);
  }

  // Without a provider every request misses, one frame after it; the banner's turn stays empty.
  EXPECT_FALSE(interstitial_.IsInterstitialReady("level_end"));
  EXPECT_FALSE(rewarded_.IsRewardedReady("double_coins"));
  const std::int64_t requested = Engine::Time::FrameCount();
  interstitial_.ShowInterstitial("level_end");
  rewarded_.ShowRewarded("double_coins");
  banner_.ShowBanner();
  RunFrames(3);
  // Comparing the whole list also shows that the banner request raised no event. Requested in
  // frame 10, both failures are stamped 11, in the order of the requests.
  EXPECT_EQ(seen_, (Lines{At("fail", requested + 1), At("video fail double_coins", requested + 1)}));

  // With a provider ready, it serves them.
  seen_.clear();
  provider_.SetInterstitialReady(true);
  interstitial_.SetAdsProvider(&provider_);
  interstitial_.ShowInterstitial("level_end");
  RunFrames(4);
  EXPECT_EQ(provider_.CallCount("ShowAdWithLocation"), 1u);
  EXPECT_TRUE(Saw("display level_end"));
  EXPECT_TRUE(Saw("close"));
  // Covers both halves of the test: neither the missed requests nor the one the provider served
  // touched the native views.
  EXPECT_TRUE(views_.Interstitial().Calls().empty());
  EXPECT_TRUE(views_.Banner().Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Sections, FailedStartTest,
                         ::testing::Values(FailedStart{"NoSection", ""},
                                           FailedStart{"UnknownSourceType", R"({"waterfallsSource":"Tests.Nowhere"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
