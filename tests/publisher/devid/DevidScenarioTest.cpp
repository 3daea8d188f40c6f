// The layer's start as a player meets it, over the real framework (the consent service with a
// scripted view, the cross-promotion service with a scripted waterfall source), the SDKs' scripted
// forms and a real store file: the consent answers in turn, the provider the settings choose, the
// waits before the ads start, a rewarded video, and a framework that fails to start.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/ads/BannerMechanism.h"
#include "publisher/ads/IAdsProvider.h"
#include "publisher/ads/InterstitialMechanism.h"
#include "publisher/ads/RewardedMechanism.h"
#include "publisher/ads/huawei/HuaweiAdsService.h"
#include "publisher/ads/ironsource/IronSourceProvider.h"
#include "publisher/ads/mopub/MoPubProvider.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "tests/publisher/devid/DevidFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/StandInServices.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Strings = std::vector<std::string>;

// Follows the layer from its start to its ads. An Analytics answer, stored or given, starts
// attribution; conversion data or its time-out, and the fetch or deep-link wait if the settings
// ask for one, then lead to the ads provider. Tests put settings, stored consent and scripted
// answers in place before StartAll, run frames up to a limit, and look at the layer's child
// objects and the calls the scripted SDKs recorded. The start event is recorded throughout, so a
// second start shows as a second entry.
class DevidScenarioTest : public DevidTest {
 protected:
  // Subscribes in the constructor, ahead of any StartAll, so a start in the very first frames is
  // not missed.
  DevidScenarioTest() { starts_.Record(DEVID::InitializationStartEvent, "ads start"); }

  // Null both before the layer object exists and while it has no provider, so callers check it
  // before use.
  static IAdsProvider* Provider() { return DEVID::Instance() ? DEVID::Instance()->AdsProvider() : nullptr; }
  // Runs frames until the ads provider exists; false when it does not within `frames`.
  bool RunUntilAdsStart(int frames = 40) {
    // Stops at the first frame that completes the start, so a larger limit costs time only when
    // the start is late.
    for (int i = 0; i < frames && !DEVID::InitializationComplete(); ++i) frames_.Run();
    return DEVID::InitializationComplete();
  }
  // Seconds of simulated real time since the start of the test.
  static double Now() { return Engine::Time::RealtimeSinceStartup(); }

  Halvorn::Testing::EventRecorder starts_;
};

TEST_F(DevidScenarioTest, AnAnalyticsAnswerStartsAttributionAndAfterItsConversionDataTheAds) {
  // Only the policy is stored, which leaves Analytics unanswered and the layer waiting. This grant
  // is also what IronSource later receives as its consent.
  StoreConsent(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
  StartAll();
  frames_.Run(3);
  EXPECT_EQ(Child(AppsFlyerProvider::ObjectName), nullptr) << "no attribution before the Analytics answer";
  EXPECT_FALSE(DEVID::InitializationComplete());

  Answer(ConsentType::Analytics, ConsentStatus::Granted);
  ASSERT_NE(Child(AppsFlyerProvider::ObjectName), nullptr);
  // The key and application id come from AppsFlyer_devKey and AppsFlyer_appId in the packaged
  // settings; the last argument names the layer's child object.
  EXPECT_EQ(CallsOf(*attribution_, "initSDK"), Strings{"initSDK(\"af-key\",\"af-app\",\"AppsFlyerProvider\")"});
  EXPECT_TRUE(Child(AppsFlyerProvider::ObjectName)->GetComponent<AppsFlyerProvider>()->HasGdprConsent());
  ASSERT_TRUE(RunUntilAdsStart());
  EXPECT_EQ(starts_.Seen(), Strings{"ads start"});
  ASSERT_NE(Child(IronSourceProvider::ObjectName), nullptr);
  IAdsProvider* provider = Provider();
  EXPECT_EQ(ironSource_->appKey, "is-key");
  EXPECT_EQ(ironSource_->consent, std::optional<bool>(true)) << "the privacy policy was granted";
  // Comparing pointers shows that the layer uses the component on its own child object. The three
  // mechanisms below must hold that same instance too.
  EXPECT_EQ(provider, Child(IronSourceProvider::ObjectName)->GetComponent<IronSourceProvider>());
  EXPECT_EQ(CallsOf(*attribution_, "setAdditionalData"), Strings{"setAdditionalData({mediation=\"IS\"})"});
  EXPECT_EQ(DEVID::Instance()->Interstitials()->AdsProvider(), provider);
  EXPECT_EQ(DEVID::Instance()->Rewarded()->AdsProvider(), provider);
  EXPECT_EQ(DEVID::Instance()->Banner()->AdsProvider(), provider);
  EXPECT_EQ(remoteConfig_.InstanceCalls(), (Strings{"initialize", "fetch"}));

  // Gives Denied, Granted, Denied, so the status keeps changing after the start. None of these
  // changes may start attribution or the ads again.
  for (int i = 0; i < 3; ++i) Answer(ConsentType::Profiling, i % 2 ? ConsentStatus::Granted : ConsentStatus::Denied);
  frames_.Run(5);
  EXPECT_EQ(starts_.Seen(), Strings{"ads start"}) << "one provider per process";
  EXPECT_EQ(CallsOf(*attribution_, "initSDK").size(), 1u);
}

TEST_F(DevidScenarioTest, ADeniedAnalyticsAnswerStillStartsAttributionWithoutConsent) {
  StartAll();
  Answer(ConsentType::Analytics, ConsentStatus::Denied);
  ASSERT_NE(Child(AppsFlyerProvider::ObjectName), nullptr);
  // The denial is passed on as missing consent and does not hold attribution back; analytics and
  // crash collection are switched off by the same answer.
  EXPECT_FALSE(Child(AppsFlyerProvider::ObjectName)->GetComponent<AppsFlyerProvider>()->HasGdprConsent());
  EXPECT_EQ(CallsOf(analytics_, "setConsent"), Strings{"setConsent(false)"});
  EXPECT_EQ(CallsOf(crashlytics_, "setCrashlyticsCollectionEnabled"),
            Strings{"setCrashlyticsCollectionEnabled(false)"});
  ASSERT_TRUE(RunUntilAdsStart());
}

// One row of settings and the outcome expected from it. The provider and the reported mediation
// value are given separately because they can differ: "xyz" selects IronSource but is still
// reported as "xyz".
struct MediationCase {
  const char* name;
  const char* applicationIdentifier;
  const char* packaged;  // "ads_mediation" in the packaged configuration
  const char* remote;    // fetched "ads_mediation", "" for none
  const char* child;
  const char* mediationData;
};
std::string CaseName(const MediationCase& c) { return c.name; }
void PrintTo(const MediationCase& c, std::ostream* os) { *os << c.name; }

class DevidMediationTest : public DevidScenarioTest, public ::testing::WithParamInterface<MediationCase> {};

TEST_P(DevidMediationTest, TheStorefrontAndTheMediationSettingChooseTheProvider) {
  const MediationCase& c = GetParam();
  PropertyListValues settings = DevidPackagedSettings();
  // Replaces the device set by the fixture's constructor, and has to come before StartAll for the
  // layer to start as that storefront's build.
  SetDevice(c.applicationIdentifier);
  settings["ads_mediation"] = c.packaged;
  // The fetched value is in before the ads start.
  settings["initialize_after_remote_config"] = "TRUE";
  DEVID::SetConfiguration(settings);
  // With "" nothing is fed to the fetch, so the packaged value is the one left to decide.
  if (*c.remote) remoteConfig_.Scripted().values = {{"ads_mediation", c.remote}};
  // A stored answer lets attribution begin with the start itself, with no ask in between.
  StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
  StartAll();
  ASSERT_TRUE(RunUntilAdsStart());
  EXPECT_NE(Child(c.child), nullptr) << c.child;
  EXPECT_EQ(CallsOf(*attribution_, "setAdditionalData"),
            Strings{std::string("setAdditionalData({mediation=\"") + c.mediationData + "\"})"});
  ASSERT_NE(Provider(), nullptr);
  // The interface pointer is cast to Component to reach its game object. Comparing addresses then
  // proves that the active provider sits on the expected child, beyond such a child merely
  // existing.
  EXPECT_EQ(&dynamic_cast<Engine::Component*>(Provider())->GetGameObject(), Child(c.child));
  if (std::string_view(c.child) == "MoPubProvider") {
    // The SDK starts with the rewarded unit, then loads each full-screen unit under its own id.
    frames_.Run(5);
    const auto& calls = moPub_->calls;
    // Matches on the beginning of a recorded call, so further arguments after the unit id do not
    // matter. It finds a call anywhere in the list and says nothing about order.
    auto called = [&](std::string_view prefix) {
      return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(prefix); });
    };
    EXPECT_TRUE(called("InitializeSdk mp-rew")) << ::testing::PrintToString(calls);
    EXPECT_TRUE(called("RequestRewardedVideo mp-rew")) << ::testing::PrintToString(calls);
    EXPECT_TRUE(called("RequestInterstitialAd mp-int")) << ::testing::PrintToString(calls);
  }
}

// In the first row the fetched "MP" wins over the packaged "IS". With neither value given,
// IronSource is chosen and "IS" reported. The Huawei row keeps "MP" as its reported value although
// the application identifier decides the provider.
INSTANTIATE_TEST_SUITE_P(Settings, DevidMediationTest,
                         ::testing::Values(MediationCase{"RemoteMoPubOverridesThePackagedValue", "com.tarnwick.velmora",
                                                         "IS", "MP", "MoPubProvider", "MP"},
                                           MediationCase{"AnEmptyRemoteValueFallsBackToThePackagedOne",
                                                         "com.tarnwick.velmora", "MP", "", "MoPubProvider", "MP"},
                                           MediationCase{"AnUnknownValueChoosesIronSource", "com.tarnwick.velmora",
                                                         "IS", "xyz", "IronSourceProvider", "xyz"},
                                           MediationCase{"NoValueAtAllChoosesIronSource", "com.tarnwick.velmora", "",
                                                         "", "IronSourceProvider", "IS"},
                                           MediationCase{"TheHuaweiStorefrontHasItsOwnProvider",
                                                         "com.tarnwick.velmora.huawei", "MP", "", "HuaweiAdsService",
                                                         "MP"}),
                         Halvorn::Testing::NameOfCase{});

TEST_F(DevidScenarioTest, WaitingForTheFirstFetchEvenAFailedOneStartsTheAdsOnce) {
  PropertyListValues settings = DevidPackagedSettings();
  settings["initialize_after_remote_config"] = "TRUE";
  DEVID::SetConfiguration(settings);
  remoteConfig_.Scripted().fetchSucceeds = false;
  // The failure arrives only after 30 frames, which leaves room to change consent while the layer
  // is still waiting.
  remoteConfig_.Scripted().answerFrames = 30;
  StartAll();
  Answer(ConsentType::Analytics, ConsentStatus::Granted);
  // Five more consent changes during the wait, alternating Denied and Granted. They must not line
  // up further starts that would all go off once the fetch ends.
  for (int i = 0; i < 5; ++i) Answer(ConsentType::Profiling, i % 2 ? ConsentStatus::Granted : ConsentStatus::Denied);
  // These ten frames and those used by the answers above must together stay below the 30 of the
  // scripted fetch, or the check that the ads have not started would fail.
  frames_.Run(10);
  // Conversion data is already in, so the fetch is the only thing still holding the ads back.
  ASSERT_TRUE(Child(AppsFlyerProvider::ObjectName)->GetComponent<AppsFlyerProvider>()->HasConversionData());
  EXPECT_FALSE(DEVID::InitializationComplete()) << "the fetch has not ended";
  ASSERT_TRUE(RunUntilAdsStart(80));
  // Fetched turns true when the fetch ends, even in failure, while Ready stays false. Waiting on
  // Ready would therefore hold the ads back for good here.
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigFetched());
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigReady());
  // Leaves 40 frames for a second start to show itself before the events are counted.
  frames_.Run(40);
  EXPECT_EQ(starts_.Seen(), Strings{"ads start"});
}

struct DeepLinkCase {
  const char* name;
  const char* waitTime;  // "deepling_wait_time", nullptr for none
  // The wait expected before the ads, in simulated seconds.
  double seconds;
};
std::string CaseName(const DeepLinkCase& c) { return c.name; }
void PrintTo(const DeepLinkCase& c, std::ostream* os) { *os << c.name; }

class DevidDeepLinkTest : public DevidScenarioTest, public ::testing::WithParamInterface<DeepLinkCase> {};

TEST_P(DevidDeepLinkTest, OnlyTheFirstSessionWaitsForADeepLinkBeforeTheAds) {
  const DeepLinkCase& c = GetParam();
  PropertyListValues settings = DevidPackagedSettings();
  settings["wait_for_deeplink"] = "TRUE";
  // A null leaves the key out, so the default of six seconds applies; "soon" is present but cannot
  // be parsed and gives six as well.
  if (c.waitTime) settings["deepling_wait_time"] = c.waitTime;
  DEVID::SetConfiguration(settings);
  StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
  StartAll();
  const double started = Now();
  while (!DEVID::InitializationComplete() && Now() - started < c.seconds + 1) frames_.Run();
  ASSERT_TRUE(DEVID::InitializationComplete());
  EXPECT_GE(Now() - started, c.seconds);
  // The quarter second allows for the frames around the wait. For "2.5" the ads must start at 2.5
  // seconds or later and before 2.75, while the loop itself gives up only at 3.5.
  EXPECT_LT(Now() - started, c.seconds + 0.25);
  // Writes the preferences out before NewRun, which begins a later run over the same store file.
  ASSERT_TRUE(Engine::Preferences::Store().Save());

  NewRun();
  StartAll();
  EXPECT_TRUE(RunUntilAdsStart(10)) << "a later session does not wait";
}

INSTANTIATE_TEST_SUITE_P(WaitTimes, DevidDeepLinkTest,
                         ::testing::Values(DeepLinkCase{"DefaultSixSeconds", nullptr, 6},
                                           DeepLinkCase{"UnparsableIsSixSeconds", "soon", 6},
                                           DeepLinkCase{"GivenSeconds", "2.5", 2.5}),
                         Halvorn::Testing::NameOfCase{});

TEST_F(DevidScenarioTest, WithoutConversionDataTheAdsStartAfterTheAttributionTimeOut) {
  // Swaps in an attribution class with no conversion data before the layer starts, so only the
  // time-out can let the ads begin.
  SilenceAttribution();
  StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
  StartAll();
  const double started = Now();
  // The extra second lets a late time-out still complete, and ends the loop if it never comes.
  while (!DEVID::InitializationComplete() && Now() - started < AppsFlyerProvider::ConversionTimeoutSeconds + 1)
    frames_.Run();
  ASSERT_TRUE(DEVID::InitializationComplete());
  EXPECT_GE(Now() - started, AppsFlyerProvider::ConversionTimeoutSeconds);
}

class DevidRewardedTest : public DevidScenarioTest {
 protected:
  // The ads started, a banner up and the events of a video recorded.
  void StartWithBanner() {
    // The order matters: the ads must have started before a banner can come up, and the video
    // events are recorded last so that video_ holds only what follows.
    StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
    StartAll();
    ASSERT_TRUE(RunUntilAdsStart());
    DEVID::ShowBanner();
    frames_.Run(4);
    ASSERT_TRUE(DEVID::Instance()->Banner()->BannerOnScreen());
    // The first pair is spelled out so that the list's element type can be deduced; the braced
    // entries after it take that type.
    for (auto [event, name] : {std::pair{&DEVID::VideoDisplayEvent, "display"},
                               {&DEVID::VideoSuccessEvent, "success"},
                               {&DEVID::VideoCancelEvent, "cancel"},
                               {&DEVID::VideoFailEvent, "fail"}})
      video_.Record(*event, name);
  }
  Halvorn::Testing::EventRecorder video_;
};

TEST_F(DevidRewardedTest, AReadyVideoTakesTheBannerDownAndPutsItBackAfterItsReward) {
  ironSource_->videoShow.rewardAt = 1;
  // Set before the start, so a video is already available when the test asks whether one is ready.
  ironSource_->SetVideoAvailable(true);
  StartWithBanner();
  ASSERT_TRUE(DEVID::IsRewardedReady("shop"));
  DEVID::ShowRewarded("shop");
  BannerMechanism& banner = *DEVID::Instance()->Banner();
  // Checked with no frame run in between, so the banner has to come down within the ShowRewarded
  // call itself.
  EXPECT_FALSE(banner.BannerOnScreen()) << "down before the video";
  // Stops in the frame that brings the success event. The banner check below runs no further
  // frame, so the banner must be back by then.
  for (int i = 0; i < 200 && !video_.Saw("success"); ++i) frames_.Run();
  EXPECT_EQ(video_.Seen(), (Strings{"display", "success"}));
  EXPECT_TRUE(banner.BannerOnScreen()) << "back after the video";
  const Strings events = analytics_.Events();
  // Searches the list instead of comparing it whole, because events from the start are recorded
  // there as well.
  EXPECT_NE(std::find(events.begin(), events.end(), "ad{ad_location=\"shop\",ad_type=\"rewarded\"}"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "ad_video{ad_location=\"shop\"}"), events.end());
}

TEST_F(DevidRewardedTest, AVideoThatIsNotReadyFailsAFrameLaterAndLeavesTheBanner) {
  StartWithBanner();
  ASSERT_FALSE(DEVID::IsRewardedReady("shop"));
  DEVID::ShowRewarded("shop");
  // The failure must not be raised inside ShowRewarded; a caller sees it only once frames have
  // run.
  EXPECT_TRUE(video_.Seen().empty());
  frames_.Run(3);
  EXPECT_EQ(video_.Seen(), Strings{"fail"});
  EXPECT_TRUE(DEVID::Instance()->Banner()->BannerOnScreen());
}

// Fails the framework's start while the test says so.
using FatalService = Halvorn::Testing::SyncStandIn<"Tests.FatalService">;

TEST_F(DevidScenarioTest, AFailedFrameworkStartLeavesTheLayerWaitingAndARestartCompletesIt) {
  Halvorn::Testing::ServiceWorld::Reset();
  Halvorn::Testing::RegisterStandIn<FatalService, Halvorn::CoreService>().Attribute(
      Halvorn::ServiceInitializationConfigurationAttribute(true));
  Halvorn::Testing::ServiceWorld::behaviours[FatalService::FullName()].outcome = Halvorn::Testing::Outcome::Throw;
  StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
  EXPECT_FALSE(Start());
  // Called directly because StartAll asserts that the framework started, which is what must not
  // happen here.
  DEVID::StartDEVID();
  frames_.Run(20);
  // One error over 20 frames: the layer reports the missing service once and then waits quietly.
  // The stored Analytics grant has no effect while the consent service is absent.
  EXPECT_EQ(ConsentErrors(), 1) << LastLines();
  EXPECT_EQ(Child(AppsFlyerProvider::ObjectName), nullptr);
  EXPECT_FALSE(DEVID::InitializationComplete());

  // The same registered service now succeeds, so a second Start can complete.
  Halvorn::Testing::ServiceWorld::behaviours[FatalService::FullName()].outcome = Halvorn::Testing::Outcome::Succeed;
  ASSERT_TRUE(Start());
  // StartDEVID is not called again: the layer left waiting by the first attempt picks up the
  // consent service and goes on to attribution.
  EXPECT_NE(Child(AppsFlyerProvider::ObjectName), nullptr);
  EXPECT_TRUE(RunUntilAdsStart());
  Halvorn::Testing::ServiceWorld::Reset();
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
