// The layer's static operations over the started framework: consent asks, the review-mode
// request, the Wi-Fi settings, crash reporting and analytics, and ad requests that nothing can
// serve yet.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "publisher/ads/BannerMechanism.h"
#include "tests/publisher/devid/DevidFixture.h"
#include "tests/support/EventRecorder.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Strings = std::vector<std::string>;

// Runs the layer's static calls on a framework that StartAll has brought up, and reads their
// effects from the fixture's scripted classes. Calls handed straight to a native class are checked
// at once by comparing the recorded calls in full, so an extra or reordered call fails. Consent
// asks and ad failures come in later frames, so those tests run frames before checking. Settings
// and scripted consent answers are put in place before the call that uses them.
class DevidOperationsTest : public DevidTest {};

TEST_F(DevidOperationsTest, ShowConsentAsksForThePolicyAndAnalyticsTogetherAndFinishesWithTheAnswer) {
  StartAll();
  consent_.answers = {{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                      {ConsentType::Analytics, ConsentStatus::Denied}};
  Halvorn::Task<> shown = DEVID::ShowConsent();
  // Ten frames bound the wait, so a task that never finishes fails the assertion below instead of
  // hanging the run.
  for (int i = 0; i < 10 && !shown.IsCompleted(); ++i) frames_.Run();
  ASSERT_TRUE(shown.IsCompletedSuccessfully()) << shown.Error();
  // PolicyConsentView supports both types, so two separate asks would leave two entries here.
  EXPECT_EQ(consent_.shown.size(), 1u) << "one showing of the view that serves both";
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Denied);
  // The task can finish before the changed status has reached analytics, so two more frames run
  // before the check.
  frames_.Run(2);
  EXPECT_EQ(CallsOf(analytics_, "setConsent"), Strings{"setConsent(false)"}) << "the change ran the check";
}

struct ReviewCase {
  const char* name;
  const char* remoteSwitch;  // "DEVID_SHOW_IDFA_POPUP", "" for none
  std::size_t asks;          // shown by the advertising identifier's view
};
std::string CaseName(const ReviewCase& c) { return c.name; }
void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

class DevidReviewModeTest : public DevidTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(DevidReviewModeTest, ReviewModeAsksForTheAdvertisingIdentifierOncePerProcess) {
  const ReviewCase& c = GetParam();
  PropertyListValues settings = DevidPackagedSettings();
  // With "" the key stays out of the settings altogether, which is a different case from a switch
  // that says no.
  if (*c.remoteSwitch) settings["DEVID_SHOW_IDFA_POPUP"] = c.remoteSwitch;
  DEVID::SetConfiguration(settings);
  StartAll();
  DEVID::SetReviewMode(false);
  // Three requests with three frames after them give a repeated ask the time to show. One entry in
  // total therefore means the later requests asked nothing.
  for (int i = 0; i < 3; ++i) {
    DEVID::SetReviewMode(true);
    frames_.Run(3);
  }
  // Builds c.asks copies: 1 gives a single entry, 0 an empty list. An entry whose mask held
  // another type as well would not match.
  EXPECT_EQ(consent_.shown, std::vector<ConsentType>(c.asks, ConsentType::AdvertisingIdentifier));
}

INSTANTIATE_TEST_SUITE_P(Switches, DevidReviewModeTest,
                         ::testing::Values(ReviewCase{"NoSwitch", "", 1}, ReviewCase{"SwitchTrue", "true", 1},
                                           ReviewCase{"SwitchFalseInAnyCase", "False", 0}),
                         Halvorn::Testing::NameOfCase{});

TEST_F(DevidOperationsTest, WifiSettingsOpenFromTheCurrentActivity) {
  StartAll();
  DEVID::ShowWifiSettings();
  EXPECT_EQ(CallsOf(activity_, "startActivity"), Strings{"startActivity(\"android.settings.WIFI_SETTINGS\")"});
}

TEST_F(DevidOperationsTest, CrashReportsAndAnalyticsGoToTheirServices) {
  StartAll();
  // The four calls cover text, integer, float and bool. The expected strings show the type kept on
  // the way: "3" stays quoted, 12 does not, and 1.5f is recorded as 1.500000.
  DEVID::CrashlyticsSetCustomKey("level", "3");
  DEVID::CrashlyticsSetCustomKey("coins", 12);
  DEVID::CrashlyticsSetCustomKey("speed", 1.5f);
  DEVID::CrashlyticsSetCustomKey("vip", true);
  DEVID::CrashlyticsLogMessage("boot");
  DEVID::CrashlyticsSetUserId("player-7");
  DEVID::SetCrashlyticsCollectionEnabled(false);
  EXPECT_EQ(CallsOf(crashlytics_, "setCustomKey"),
            (Strings{"setCustomKey(\"level\",\"3\")", "setCustomKey(\"coins\",12)", "setCustomKey(\"speed\",1.500000)",
                     "setCustomKey(\"vip\",true)"}));
  EXPECT_EQ(CallsOf(crashlytics_, "logMessage"), Strings{"logMessage(\"boot\")"});
  EXPECT_EQ(CallsOf(crashlytics_, "setUserId"), Strings{"setUserId(\"player-7\")"});
  EXPECT_EQ(CallsOf(crashlytics_, "setCrashlyticsCollectionEnabled"),
            Strings{"setCrashlyticsCollectionEnabled(false)"});

  DEVID::SendEvent("level_start");
  DEVID::SendEvent("level_end", {{"level", std::int32_t{3}}});
  DEVID::TrackNoRewardedVideo("shop");
  DEVID::SetProperty("world", "2");
  // The test does not send no_tablet; it is already recorded before level_start. The 3i marks an
  // integer, which is why the parameter above is given as std::int32_t.
  EXPECT_EQ(analytics_.Events(), (Strings{"no_tablet", "level_start", "level_end{level=3i}",
                                          "ad_fail{ad_location=\"shop\",ad_type=\"rewarded\"}"}));
  EXPECT_EQ(CallsOf(analytics_, "setUserProperty"), Strings{"setUserProperty(\"world\",\"2\")"});
}

TEST_F(DevidOperationsTest, AdRequestsThatNothingCanServeFailAFrameLaterAndLeaveTheBanner) {
  StartAll();
  DEVID::ShowBanner();
  BannerMechanism* banner = DEVID::Instance()->Banner();
  ASSERT_NE(banner, nullptr);
  // Establishes that the banner is wanted before the requests, so the later check shows that their
  // failure did not change it.
  ASSERT_TRUE(banner->BannerShouldBeShowed());
  Halvorn::Testing::EventRecorder events;
  // All seven events share one name because only their number matters. Two in total, both failures
  // in the other recorder, rules out a display, success, cancel or close.
  for (auto* event :
       {&DEVID::VideoDisplayEvent, &DEVID::VideoSuccessEvent, &DEVID::VideoCancelEvent, &DEVID::VideoFailEvent,
        &DEVID::InterstitialDisplayEvent, &DEVID::InterstitialCloseEvent, &DEVID::InterstitialFailEvent})
    events.Record(*event, "event");
  Halvorn::Testing::EventRecorder fails;
  fails.Record(DEVID::VideoFailEvent, "video fail");
  fails.Record(DEVID::InterstitialFailEvent, "interstitial fail");

  EXPECT_FALSE(DEVID::IsRewardedReady("menu"));
  EXPECT_FALSE(DEVID::IsInterstitialReady("menu"));
  DEVID::ShowRewarded("menu");
  DEVID::ShowInterstitial("menu");
  EXPECT_TRUE(fails.Seen().empty()) << "never in the frame of the request";
  frames_.Run(3);
  EXPECT_EQ(fails.Seen(), (Strings{"video fail", "interstitial fail"}));
  EXPECT_EQ(events.Seen().size(), 2u);
  EXPECT_TRUE(banner->BannerShouldBeShowed()) << "the banner is still wanted";
  DEVID::HideBanner();
  EXPECT_FALSE(banner->BannerShouldBeShowed());
  DEVID::StartCachingInterstitial();  // no provider yet: nothing
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
