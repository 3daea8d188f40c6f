// The layer's object and its start over the real framework: the children under their names, one
// instance per process and none after destruction, the first-session flag in the store file, the
// steps that wait for the consent answers, the resume, and a start without a consent service.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "publisher/analytics/FirebaseManager.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/devid/DevidFixture.h"
#include "tests/support/EventRecorder.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Strings = std::vector<std::string>;

// Drives the real DEVID object through its start, its destruction and the consent answers, and
// judges it by the calls recorded for analytics, crash reporting, in-app messaging, remote
// configuration and Facebook. A test typically starts the layer, gives or stores consent answers,
// runs some frames and then compares the recorded lists. The frames matter: remote configuration
// is fetched only once it has initialized, so a check made too early would find a shorter list.
// Consent stored before the start is there for the first check, while an answer given afterwards
// reaches the layer as a change.
class DevidStartTest : public DevidTest {};

TEST_F(DevidStartTest, StartMakesTheObjectWithItsNamedChildrenOnceAndKeepsItAcrossLoads) {
  StartAll();
  DEVID* devid = DEVID::Instance();
  DEVID::StartDEVID();
  EXPECT_EQ(DEVID::Instance(), devid) << "a second start does nothing";
  for (const char* name : {"InterstitialMechanism", "RewardedMechanism", "FirebaseManager", "WhitelistMechanism",
                           "DeviceRegionMechanism", "BannerMechanism"})
    EXPECT_NE(Child(name), nullptr) << name;
  EXPECT_EQ(Child("FirebaseRemoteConfig"), nullptr) << "made on the first Analytics answer";
  // Six matches the six names above, so an extra child fails here even when its name is in neither
  // check.
  EXPECT_EQ(devid->GetGameObject().GetTransform().ChildCount(), 6);
  frames_.Run(2);
  EXPECT_EQ(FirebaseManager::AppInstanceId(), "instance-1") << "the native answer reaches the child by name";

  ASSERT_TRUE(frames_.Scenes().LoadScene("Boot"));
  frames_.Run(3);
  EXPECT_EQ(DEVID::Instance(), devid) << "kept across scene loads";
  // Instance() alone would not reveal a second copy left behind by the load; the count does.
  EXPECT_EQ(Engine::Object::FindObjectsOfType<DEVID>().size(), 1u);
}

TEST_F(DevidStartTest, InstanceStartsTheLayerLazilyAndNeverAgainOnceDestroyed) {
  ASSERT_TRUE(Start());
  // The layer is asked for with no StartDEVID call before it, so this call has to make the object.
  DEVID* devid = DEVID::Instance();
  ASSERT_NE(devid, nullptr);
  EXPECT_EQ(&devid->GetGameObject(), Engine::GameObject::Find(DEVID::ObjectName));
  Engine::Object::Destroy(devid->GetGameObject());
  // The frame lets the destruction take effect before WasDestroyed is read.
  frames_.Run();

  EXPECT_TRUE(DEVID::WasDestroyed());
  EXPECT_EQ(DEVID::Instance(), nullptr);
  DEVID::StartDEVID();
  EXPECT_EQ(Engine::GameObject::Find(DEVID::ObjectName), nullptr) << "no restart";
  // From here on the static calls have no object behind them. Queries answer false or an empty
  // string, and commands do nothing, so game code may go on calling them during shutdown.
  EXPECT_FALSE(DEVID::IsInterstitialReady("menu"));
  EXPECT_FALSE(DEVID::IsRewardedReady("menu"));
  EXPECT_FALSE(DEVID::IsRewardedShowed());
  EXPECT_EQ(DEVID::GetParameter("IronSource_id"), "");
  EXPECT_EQ(DEVID::GetDeviceRegion(), "");
  // Counted beforehand, so that events sent before the destruction do not disturb the comparison
  // below.
  const auto before = analytics_.Events().size();
  DEVID::SendEvent("level_start");
  DEVID::ShowRewarded("menu");
  DEVID::ShowWifiSettings();
  frames_.Run(2);
  EXPECT_EQ(analytics_.Events().size(), before);
  EXPECT_TRUE(CallsOf(activity_, "startActivity").empty());
  // Code that waits for the consent dialog must not hang, so the task comes back already
  // completed.
  EXPECT_TRUE(DEVID::ShowConsent().IsCompletedSuccessfully());
}

TEST_F(DevidStartTest, OnlyTheFirstStartOfTheInstallationIsTheFirstSession) {
  StartAll();
  EXPECT_TRUE(DEVID::Instance()->IsFirstSession());
  // The default of -1 tells a flag that was never written from the stored 0.
  EXPECT_EQ(Engine::Preferences::Store().GetInt(DEVID::FirstSessionKey, -1), 0);
  // Saved before the new run, whose start has to find the 0 in the store to count as a later
  // session.
  ASSERT_TRUE(Engine::Preferences::Store().Save());

  NewRun();
  StartAll();
  EXPECT_FALSE(DEVID::Instance()->IsFirstSession());
}

TEST_F(DevidStartTest, WithoutAnAnalyticsAnswerOnlyTheBannerAndTheTabletReportStart) {
  StartAll();
  frames_.Run(3);
  EXPECT_NE(Child("BannerMechanism"), nullptr);
  EXPECT_EQ(analytics_.Events(), Strings{"no_tablet"});
  // The lists are empty, not filled with calls passing false: with no answer, neither a grant nor
  // a denial is handed on.
  EXPECT_TRUE(CallsOf(analytics_, "setConsent").empty());
  EXPECT_TRUE(CallsOf(crashlytics_, "setCrashlyticsCollectionEnabled").empty());
  EXPECT_TRUE(CallsOf(inAppMessaging_, "setAutomaticDataCollectionEnabled").empty());
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigInitialized());
  EXPECT_TRUE(remoteConfig_.InstanceCalls().empty());
}

struct AnswerCase {
  const char* name;
  ConsentStatus analytics;
  // Unknown means that the test gives no profiling answer in its first round.
  ConsentStatus profiling;
  const char* collection;  // the consent analytics and crash reporting get
  // The calls expected after the first round, empty when profiling has no answer yet.
  Strings inAppMessaging;
};
std::string CaseName(const AnswerCase& c) { return c.name; }
// googletest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// DevidTest is already a googletest fixture, so only the parameter interface is added to it;
// TestWithParam would bring in a second Test base.
class DevidAnswerTest : public DevidTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DevidAnswerTest, TheAnalyticsAnswerSetsCollectionAndStartsRemoteConfigurationOnce) {
  const AnswerCase& c = GetParam();
  StartAll();
  Answer(ConsentType::Analytics, c.analytics);
  if (c.profiling != ConsentStatus::Unknown) Answer(ConsentType::Profiling, c.profiling);
  // Four frames leave room for the initialization, and for the fetch that has to wait for it.
  frames_.Run(4);
  const std::string consent = std::string("(") + c.collection + ")";
  EXPECT_EQ(CallsOf(analytics_, "setConsent"), Strings{"setConsent" + consent});
  EXPECT_EQ(CallsOf(crashlytics_, "setCrashlyticsCollectionEnabled"),
            Strings{"setCrashlyticsCollectionEnabled" + consent});
  EXPECT_EQ(CallsOf(inAppMessaging_, "setAutomaticDataCollectionEnabled"), c.inAppMessaging);
  ASSERT_NE(Child("FirebaseRemoteConfig"), nullptr);
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized());
  EXPECT_EQ(remoteConfig_.InstanceCalls(), (Strings{"initialize", "fetch"})) << "fetched once it has initialized";
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady());

  // Later changes run the check again, but each answer was applied once.
  Answer(ConsentType::Analytics,
         c.analytics == ConsentStatus::Granted ? ConsentStatus::Denied : ConsentStatus::Granted);
  // For the granted case this is a second profiling answer and changes nothing. For the denied
  // case it is the first one, so in-app messaging gets its only call here.
  Answer(ConsentType::Profiling, ConsentStatus::Denied);
  frames_.Run(4);
  EXPECT_EQ(CallsOf(analytics_, "setConsent").size(), 1u);
  EXPECT_EQ(CallsOf(crashlytics_, "setCrashlyticsCollectionEnabled").size(), 1u);
  // Both cases end at one call by different routes: the granted case made it in the first round,
  // the denied case went from none to one just now.
  EXPECT_EQ(CallsOf(inAppMessaging_, "setAutomaticDataCollectionEnabled").size(), 1u);
  EXPECT_EQ(remoteConfig_.InstanceCalls().size(), 2u);
  EXPECT_EQ(analytics_.Events(), Strings{"no_tablet"}) << "once per installation";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DevidAnswerTest,
    ::testing::Values(AnswerCase{"Granted",
                                 ConsentStatus::Granted,
                                 ConsentStatus::Granted,
                                 "true",
                                 {"setAutomaticDataCollectionEnabled(true)"}},
                      AnswerCase{
                          "DeniedWithoutAProfilingAnswer", ConsentStatus::Denied, ConsentStatus::Unknown, "false", {}}),
    Halvorn::Testing::NameOfCase{});

TEST_F(DevidStartTest, TheFacebookSdkStartsAtOnceAndTakesTheConsentAnswersOnceComplete) {
  Halvorn::Testing::EventRecorder completed;
  // Connected before the start, so that a completion raised early is not lost.
  completed.Record(DEVID::FbInitComplete, "complete");
  StartAll();
  EXPECT_EQ(facebook_->calls, Strings{"Init fb-app en_US"}) << "whatever the consent";
  frames_.Run(3);
  EXPECT_EQ(completed.Seen(), Strings{"complete"});
  // The platform's identifier allows tracking from the start; no privacy-policy answer yet.
  EXPECT_EQ(facebook_->calls, (Strings{"Init fb-app en_US", "SetAdvertiserTrackingEnabled true"}));

  Answer(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
  Answer(ConsentType::Analytics, ConsentStatus::Granted);
  // Single calls are counted instead of comparing the whole list, because the tracking call is
  // repeated with the checks and its number is not what matters here.
  EXPECT_EQ(std::count(facebook_->calls.begin(), facebook_->calls.end(), "Init fb-app en_US"), 1);
  EXPECT_EQ(std::count(facebook_->calls.begin(), facebook_->calls.end(), "SetDataProcessingOptions 0"), 1)
      << "sent once";
  EXPECT_EQ(facebook_->calls.back(), "SetAdvertiserTrackingEnabled true") << "sent again on every check";
}

TEST_F(DevidStartTest, EveryResumeAfterAPauseRaisesBackFromBackgroundAndFetchesAgain) {
  // Stored before the start, so the first remote configuration fetch belongs to the start and the
  // later ones to the resumes.
  StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
  StartAll();
  frames_.Run(4);
  ASSERT_EQ(remoteConfig_.InstanceCalls(), (Strings{"initialize", "fetch"}));
  Halvorn::Testing::EventRecorder events;
  events.Record(DEVID::BackFromBackgroundEvent, "back");

  frames_.Scenes().ApplicationPause(false);
  EXPECT_TRUE(events.Seen().empty()) << "a resume without a pause before it";
  // Each round pauses twice and resumes once. The doubled pause must not count as two, so two
  // rounds give two events.
  for (int i = 0; i < 2; ++i) {
    frames_.Scenes().ApplicationPause(true);
    frames_.Scenes().ApplicationPause(true);
    frames_.Scenes().ApplicationPause(false);
    frames_.Run(3);
  }
  EXPECT_EQ(events.Seen(), (Strings{"back", "back"}));
  // One initialize and one fetch come from the start, then one fetch from each of the two resumes;
  // initialize is not repeated.
  EXPECT_EQ(remoteConfig_.InstanceCalls(), (Strings{"initialize", "fetch", "fetch", "fetch"}));
}

TEST_F(DevidStartTest, StartedBeforeTheFrameworkItWaitsForItsConsentServiceWithOneError) {
  DEVID::StartDEVID();
  ASSERT_NE(DEVID::Instance(), nullptr);
  EXPECT_EQ(ConsentErrors(), 1);
  EXPECT_NE(Child("BannerMechanism"), nullptr);
  // Frames without a consent service must pass quietly; the count at the end would show an error
  // logged on each of them.
  frames_.Run(2);

  StoreConsent(ConsentType::Analytics, ConsentStatus::Granted);
  ASSERT_TRUE(Start());
  frames_.Run(4);
  EXPECT_EQ(CallsOf(analytics_, "setConsent"), Strings{"setConsent(true)"}) << "checked once the framework started";
  EXPECT_EQ(remoteConfig_.InstanceCalls(), (Strings{"initialize", "fetch"}));
  // The answer is given after the framework's start, so it arrives only if the layer has
  // subscribed to the service that appeared late.
  Answer(ConsentType::Profiling, ConsentStatus::Granted);
  EXPECT_EQ(CallsOf(inAppMessaging_, "setAutomaticDataCollectionEnabled"),
            Strings{"setAutomaticDataCollectionEnabled(true)"})
      << "the new service's changes are heard";
  EXPECT_EQ(ConsentErrors(), 1);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
