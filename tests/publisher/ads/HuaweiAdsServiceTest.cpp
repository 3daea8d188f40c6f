// The Huawei ads service over the scripted native class, frames and real time simulated (a
// quarter second a frame): load delays doubling after failures and reset by a fill, the reward
// reported at once, shows that cannot start ending a frame later, one interstitial at a time, the
// packaged identifiers and test mode, and the banner.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/NativeClasses.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "publisher/ads/huawei/HuaweiAdsService.h"
#include "publisher/config/Switches.h"
#include "publisher/devid/DEVID.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedHuaweiAds.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::Testing::ScriptedHuaweiAds;

// A complete, working configuration. Tests that need a different one change or erase a key in a
// copy and set it before Start(), because the service takes its identifiers and test mode from
// there when it initializes.
PropertyListValues Configuration() {
  return {{HuaweiAdsService::InterstitialIdKey, "int-1"},
          {HuaweiAdsService::VideoIdKey, "vid-1"},
          {HuaweiAdsService::BannerIdKey, "ban-1"},
          {std::string(Switches::HuaweiAdsTestMode.key), "false"}};
}

// Every service event the tests look at is stamped into one list, read through Seen(), so a
// comparison of that list covers order, frame and unwanted events at once.
class HuaweiAdsServiceTest : public Testing::AdsTest {
 protected:
  HuaweiAdsServiceTest() {
    DEVID::SetConfiguration(Configuration());
    service_.SetSceneHost(HostSource());
    Stamp(service_.VideoSuccessEvent, "success");
    Stamp(service_.VideoCaneceledEvent, "cancel");
    Stamp(service_.VideoFailEvent, "video fail");
    Stamp(service_.VideoDisplayEvent, "video display");
    Stamp(service_.AdFailEvent, "ad fail");
    Stamp(service_.EndOfAdEvent, "end of ad");
    Stamp(service_.InterstitialDisplayEvent, "display");
    Stamp(service_.BannerShowEvent, "banner show");
    Stamp(service_.BannerHideEvent, "banner hide");
  }

  // The flag decides whether interstitials load by themselves; a video is loaded at start either
  // way.
  void Start(bool autoInterstitialCaching = true) { service_.Initialize({}, autoInterstitialCaching); }
  // Started, with an interstitial and a video loaded.
  void StartLoaded() {
    Start();
    // Five frames are 1.25 seconds: enough for the first half-second delay and the answers to both
    // loads.
    RunFrames(5);
    ASSERT_TRUE(service_.IsInterstitialReady("main"));
    ASSERT_TRUE(service_.IsVideoAvailable("main"));
    events_.Clear();
  }
  std::size_t CallCount(const std::string& method) const { return huawei_.CallsOf(method).size(); }
  // Must give the same text as the stamps in the event list: "ad fail" in frame 7 is "ad fail @7".
  std::string Stamped(const std::string& entry, std::int64_t frame) const {
    return entry + " @" + std::to_string(frame);
  }

  // Declared before the service, so the scripted native class is there from the service's creation
  // until after its last use by the test.
  ScriptedHuaweiAds huawei_;
  HuaweiAdsService& service_ =
      Engine::GameObject::Create(HuaweiAdsService::ObjectName).AddComponent<HuaweiAdsService>();
};

// Each kind's loads, with the real time each load was asked for and each answer came.
struct LoadCase {
  const char* name;
  const char* loadMethod;
  // A pointer to member lets one test body script the answers of either kind.
  std::deque<bool> ScriptedHuaweiAds::*fills;
  // Both cases name the failed-load event, so a fill adds no entry to the recorded times.
  Engine::Event<IAdsProvider> IAdsProvider::*answered;
  // Uses up the loaded ad, so that its end starts the next load.
  std::function<void(HuaweiAdsService&)> show;
};
std::string CaseName(const LoadCase& c) { return c.name; }
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LoadCase.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

const LoadCase kLoadCases[] = {
    {"Interstitial", "loadInterstitial", &ScriptedHuaweiAds::interstitialFills,
     &IAdsProvider::InterstitialCachedFailEvent, [](HuaweiAdsService& s) { s.ShowAdWithLocation("main"); }},
    {"Video", "loadRewardedVideo", &ScriptedHuaweiAds::videoFills, &IAdsProvider::VideoCachedFailEvent,
     [](HuaweiAdsService& s) { s.ShowVideo("main"); }},
};

class HuaweiLoadDelays : public HuaweiAdsServiceTest, public ::testing::WithParamInterface<LoadCase> {};

// With two failures and a fill the delays are 0.5, 1 and 2 seconds, each counted from the previous
// answer and not from the previous load. The later show proves the reset: the fourth load comes
// half a second after the ad ended.
TEST_P(HuaweiLoadDelays, DoubleAfterEachFailureAndGoBackToHalfASecondAfterAFill) {
  const LoadCase& c = GetParam();
  huawei_.*c.fills = {false, false, true};
  std::vector<double> failedAt;
  auto failed = (service_.*c.answered).Connect([&] { failedAt.push_back(Engine::Time::RealtimeSinceStartup()); });
  const double startedAt = Engine::Time::RealtimeSinceStartup();
  Start();
  // Six seconds: the three delays take 3.5, which leaves room for the answers between them.
  RunFrames(24);
  auto loads = huawei_.CallsOf(c.loadMethod);
  ASSERT_EQ(loads.size(), 3u);
  ASSERT_EQ(failedAt.size(), 2u);
  // The simulated clock moves in quarter seconds, which binary floating point holds exactly, so no
  // rounding enters these differences.
  EXPECT_DOUBLE_EQ(loads[0].realtime - startedAt, 0.5);
  EXPECT_DOUBLE_EQ(loads[1].realtime - failedAt[0], 1.0);
  EXPECT_DOUBLE_EQ(loads[2].realtime - failedAt[1], 2.0);
  // Both delays are checked: the tested kind was reset by its fill, and the other, with no failure
  // scripted, must not have been doubled along with it.
  EXPECT_FLOAT_EQ(service_.InterstitialLoadDelay(), 0.5f);
  EXPECT_FLOAT_EQ(service_.VideoLoadDelay(), 0.5f);

  c.show(service_);
  RunFrames(2);
  // Zero means that no ending was seen. An interstitial sets it through the end of the ad, a video
  // through the reward.
  double endedAt = 0;
  auto ended = service_.EndOfAdEvent.Connect([&] { endedAt = Engine::Time::RealtimeSinceStartup(); });
  auto rewarded = service_.VideoSuccessEvent.Connect([&] { endedAt = Engine::Time::RealtimeSinceStartup(); });
  RunFrames(8);
  loads = huawei_.CallsOf(c.loadMethod);
  ASSERT_EQ(loads.size(), 4u);
  ASSERT_GT(endedAt, 0);
  EXPECT_DOUBLE_EQ(loads[3].realtime - endedAt, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HuaweiLoadDelays, ::testing::ValuesIn(kLoadCases), Halvorn::Testing::NameOfCase{});

TEST_F(HuaweiAdsServiceTest, WithoutAutomaticCachingAFailedInterstitialLoadIsNotRetried) {
  huawei_.interstitialFills = {false};
  Start(false);
  RunFrames(4);
  EXPECT_EQ(CallCount("loadInterstitial"), 0u);
  EXPECT_EQ(CallCount("loadRewardedVideo"), 1u);
  service_.StartCachingInterstitial();  // asked for: at once
  EXPECT_EQ(CallCount("loadInterstitial"), 1u);
  // Five seconds, far beyond the one-second delay that the failure leaves behind, so a retry would
  // have been counted.
  RunFrames(20);
  EXPECT_EQ(CallCount("loadInterstitial"), 1u);
  // The failure still doubles the delay, although without automatic caching no load follows it.
  EXPECT_FLOAT_EQ(service_.InterstitialLoadDelay(), 1.0f);
}

struct VideoEndCase {
  const char* name;
  ScriptedHuaweiAds::VideoEnd end;
  const char* ending;
  // False when playback fails: the ending then comes without a display event before it.
  bool displayed;
};
std::string CaseName(const VideoEndCase& c) { return c.name; }
void PrintTo(const VideoEndCase& c, std::ostream* os) { *os << c.name; }

const VideoEndCase kVideoEnds[] = {
    {"Rewarded", ScriptedHuaweiAds::VideoEnd::Rewarded, "success", true},
    {"Cancelled", ScriptedHuaweiAds::VideoEnd::Cancelled, "cancel", true},
    {"FailedToPlay", ScriptedHuaweiAds::VideoEnd::Failed, "video fail vid-1", false},
};

class HuaweiVideoEnd : public HuaweiAdsServiceTest, public ::testing::WithParamInterface<VideoEndCase> {};

// Shown in frame 20 and closed after 2, a rewarded video gives its display in frame 21 and
// "success" in frame 23. One that fails to play gives just its failure, in frame 21. The whole
// list is compared, so a second ending would be caught.
TEST_P(HuaweiVideoEnd, IsReportedAsSoonAsTheSdkReportsIt) {
  StartLoaded();
  huawei_.videoEnd = GetParam().end;
  huawei_.closeAfter = 2;
  const auto shownAt = Frame();
  service_.ShowVideo("level_end");
  RunFrames(10);
  std::vector<std::string> expected;
  if (GetParam().displayed) expected.push_back(Stamped("video display vid-1", shownAt + 1));
  expected.push_back(Stamped(GetParam().ending, GetParam().displayed ? shownAt + 3 : shownAt + 1));
  EXPECT_EQ(Seen(), expected);
  EXPECT_FALSE(service_.IsVideoShowed());
}

INSTANTIATE_TEST_SUITE_P(Ends, HuaweiVideoEnd, ::testing::ValuesIn(kVideoEnds), Halvorn::Testing::NameOfCase{});

// The failure must not be raised inside ShowVideo() but a frame later, so a caller is not called
// back in the middle of its own request.
TEST_F(HuaweiAdsServiceTest, AVideoShownWithNothingLoadedFailsAFrameLaterAndStartsALoad) {
  huawei_.videoFills = {false};
  Start();
  RunFrames(4);  // the first video load failed; the next waits a second
  ASSERT_FALSE(service_.IsVideoAvailable("shop"));
  events_.Clear();
  const auto frame = Frame();
  service_.ShowVideo("shop");
  EXPECT_TRUE(Seen().empty());
  RunFrames(1);
  EXPECT_EQ(Seen(), std::vector<std::string>{Stamped("video fail vid-1", frame + 1)});
  RunFrames(6);
  // The failed load and one more: the show and the retry that was already waiting do not both
  // load.
  EXPECT_EQ(CallCount("loadRewardedVideo"), 2u);
  EXPECT_EQ(CallCount("showRewardedVideo"), 0u);
  EXPECT_TRUE(service_.IsVideoAvailable("shop"));
}

// Three requests lead to one native show, whether the repeat comes in the same frame or once the
// ad is up. The ignored ones raise no "ad fail" either, unlike a request with nothing loaded.
TEST_F(HuaweiAdsServiceTest, AnInterstitialOnScreenIgnoresASecondRequest) {
  StartLoaded();
  const auto frame = Frame();
  service_.ShowAdWithLocation("main");
  service_.ShowAdWithLocation("main");
  RunFrames(1);
  service_.ShowAdWithLocation("main");  // on screen, no longer loaded
  RunFrames(4);
  EXPECT_EQ(Seen(), (std::vector<std::string>{Stamped("display int-1", frame + 1), Stamped("end of ad", frame + 3)}));
  EXPECT_EQ(CallCount("showInterstitial"), 1u);
}

// Automatic caching is off, so the load counted here can only come from the show itself, within
// the same call. The request still fails a frame later; the ad that then loads is kept for the
// next one.
TEST_F(HuaweiAdsServiceTest, AnInterstitialAskedForWithNothingLoadedFailsAFrameLaterAndLoads) {
  Start(false);
  const auto frame = Frame();
  service_.ShowAdWithLocation("main");
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(CallCount("loadInterstitial"), 1u);
  RunFrames(3);
  EXPECT_EQ(Seen(), std::vector<std::string>{Stamped("ad fail", frame + 1)});
  EXPECT_TRUE(service_.IsInterstitialReady("main"));
}

TEST_F(HuaweiAdsServiceTest, StartsTheNativeClassWithThePackagedIdentifiersAndConsent) {
  // Set before the start, when there is no initialized native class yet; the value has to be kept
  // and passed on after "initialize".
  service_.SetConsent(true);
  Start();
  const std::vector<std::string> names = huawei_.InstanceCalls();
  ASSERT_GE(names.size(), 3u);
  // Only the first three calls are compared, because loads may follow them.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"initialize", "setTestMode", "setConsent"}));
  // The scripted class records strings with their quotes and booleans without, hence the escaped
  // quotes.
  EXPECT_EQ(huawei_.CallsOf("initialize")[0].arguments,
            (std::vector<std::string>{"\"int-1\"", "\"vid-1\"", "\"ban-1\""}));
  EXPECT_EQ(huawei_.CallsOf("setConsent")[0].arguments, std::vector<std::string>{"true"});
  EXPECT_TRUE(Logged("HuaweiAdsService::Initialize"));
}

struct TestModeCase {
  const char* name;
  const char* text;
  bool on;
};
std::string CaseName(const TestModeCase& c) { return c.name; }
void PrintTo(const TestModeCase& c, std::ostream* os) { *os << c.name; }

// The whole text has to be "true", in any case: a leading space, trailing letters or "1" leave
// test mode off.
const TestModeCase kTestModes[] = {
    {"LowerCase", "true", true}, {"UpperCase", "TRUE", true}, {"Mixed", "tRuE", true},      {"Empty", "", false},
    {"One", "1", false},         {"Padded", " true", false},  {"Longer", "trueish", false},
};

class HuaweiTestMode : public HuaweiAdsServiceTest, public ::testing::WithParamInterface<TestModeCase> {};

TEST_P(HuaweiTestMode, IsOnForTrueInAnyCase) {
  PropertyListValues configuration = Configuration();
  configuration[std::string(Switches::HuaweiAdsTestMode.key)] = GetParam().text;
  DEVID::SetConfiguration(configuration);
  Start();
  ASSERT_EQ(huawei_.CallsOf("setTestMode").size(), 1u);
  EXPECT_EQ(huawei_.CallsOf("setTestMode")[0].arguments, std::vector<std::string>{GetParam().on ? "true" : "false"});
}

INSTANTIATE_TEST_SUITE_P(Texts, HuaweiTestMode, ::testing::ValuesIn(kTestModes), Halvorn::Testing::NameOfCase{});

struct MissingIdCase {
  const char* name;
  const char* key;
  const char* loadMethod;  // never called
  const char* failure;     // the ending of a show of that kind, a frame later
};
std::string CaseName(const MissingIdCase& c) { return c.name; }
void PrintTo(const MissingIdCase& c, std::ostream* os) { *os << c.name; }

// The video's failure carries its identifier, which is missing here, so the expected text ends in
// a space. The banner has no failure event to expect, hence the null.
const MissingIdCase kMissingIds[] = {
    {"Interstitial", HuaweiAdsService::InterstitialIdKey, "loadInterstitial", "ad fail"},
    {"Video", HuaweiAdsService::VideoIdKey, "loadRewardedVideo", "video fail "},
    {"Banner", HuaweiAdsService::BannerIdKey, "loadBanner", nullptr},
};

class HuaweiMissingId : public HuaweiAdsServiceTest, public ::testing::WithParamInterface<MissingIdCase> {};

// Erases one identifier and then asks for every kind directly, so that neither the automatic loads
// nor a request can load the kind without one, while the other two still work.
TEST_P(HuaweiMissingId, IsReportedAndItsKindNeverLoads) {
  const MissingIdCase& c = GetParam();
  PropertyListValues configuration = Configuration();
  configuration.erase(c.key);
  DEVID::SetConfiguration(configuration);
  Start();
  EXPECT_TRUE(Logged(std::string("\"") + c.key + "\""));
  RunFrames(6);
  const auto frame = Frame();
  service_.StartCachingInterstitial();
  service_.ShowAdWithLocation("main");
  service_.ShowVideo("main");
  service_.ShowBanner();
  RunFrames(6);
  EXPECT_EQ(CallCount(c.loadMethod), 0u);
  if (c.failure) {
    // Searched for rather than compared as a whole list, since the other kinds add events of their
    // own.
    EXPECT_NE(std::find(Seen().begin(), Seen().end(), Stamped(c.failure, frame + 1)), Seen().end());
  }
  for (const char* other : {"loadInterstitial", "loadRewardedVideo", "loadBanner"})
    if (std::string(other) != c.loadMethod) {
      EXPECT_GE(CallCount(other), 1u) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, HuaweiMissingId, ::testing::ValuesIn(kMissingIds), Halvorn::Testing::NameOfCase{});

struct NoNativeCase {
  const char* name;
  // Runs after the service is created but before Start(), which is when the missing class or
  // object name is noticed and logged.
  std::function<void(ScriptedHuaweiAds&)> breakIt;
  const char* logged;
};
std::string CaseName(const NoNativeCase& c) { return c.name; }
void PrintTo(const NoNativeCase& c, std::ostream* os) { *os << c.name; }

const NoNativeCase kNoNative[] = {
    {"NoClass", [](ScriptedHuaweiAds&) { Engine::NativeClasses::Unregister(Bridge::HuaweiAdsNative::ClassName); },
     "is missing"},
    {"NoCallbackObject", [](ScriptedHuaweiAds& huawei) { huawei.callbackObject.clear(); }, "names no object"},
};

class HuaweiWithoutNative : public HuaweiAdsServiceTest, public ::testing::WithParamInterface<NoNativeCase> {};

TEST_P(HuaweiWithoutNative, EveryShowFailsAFrameLater) {
  GetParam().breakIt(huawei_);
  Start();
  EXPECT_TRUE(Logged(GetParam().logged));
  EXPECT_FALSE(service_.IsInterstitialReady("main"));
  EXPECT_FALSE(service_.IsVideoAvailable("main"));
  const auto frame = Frame();
  service_.ShowAdWithLocation("main");
  service_.ShowVideo("main");
  service_.ShowBanner();
  service_.HideBanner();
  EXPECT_TRUE(Seen().empty());
  RunFrames(2);
  // The video's failure has an empty identifier even though the configuration holds one. The
  // banner calls add no event.
  EXPECT_EQ(Seen(), (std::vector<std::string>{Stamped("ad fail", frame + 1), Stamped("video fail ", frame + 1)}));
  EXPECT_TRUE(huawei_.InstanceCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Breaks, HuaweiWithoutNative, ::testing::ValuesIn(kNoNative), Halvorn::Testing::NameOfCase{});

// The second show joins the load in progress, and the hide withdraws the wish for the banner
// without discarding what is loading. A later show can therefore use the loaded banner with no
// second load.
TEST_F(HuaweiAdsServiceTest, ABannerHiddenWhileItLoadsStaysHiddenUntilWanted) {
  Start();
  service_.ShowBanner();
  service_.ShowBanner();  // already loading
  service_.HideBanner();
  RunFrames(4);
  EXPECT_EQ(CallCount("loadBanner"), 1u);
  EXPECT_FALSE(huawei_.bannerVisible);

  const auto frame = Frame();
  service_.ShowBanner();  // loaded: shown at once
  EXPECT_TRUE(huawei_.bannerVisible);
  RunFrames(1);
  service_.HideBanner();
  RunFrames(2);
  // The first hide left no line, as nothing was on screen. With the show asked for in frame 10 and
  // the hide in frame 11, the events come in frames 11 and 12.
  EXPECT_EQ(Seen(), (std::vector<std::string>{Stamped("banner show", frame + 1), Stamped("banner hide", frame + 2)}));
  EXPECT_EQ(CallCount("loadBanner"), 1u);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
