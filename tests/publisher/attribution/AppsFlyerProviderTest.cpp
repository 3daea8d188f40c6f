// The attribution provider over a scripted attribution class, real time simulated (a quarter
// second a frame) and a real store in a temporary folder: the start's calls, conversion data
// turned into user properties and the stored ad source, the time-out of a silent SDK and late
// data after it, and the uninstall token from the real cloud-messaging service before or after
// the start.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "publisher/analytics/FirebaseManager.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "tests/publisher/HeadlessFirebaseServices.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedPublisherNatives.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual {
namespace {

using Strings = std::vector<std::string>;

// Start hands the provider a fresh scripted SDK, and the tests then read back what reached the
// SDK, the analytics and the store. `posts_` stands before `analytics_` and `attribution_` because
// both are built on it, and members are constructed in the order they are declared.
class AttributionTest : public Testing::PublisherTest {
 protected:
  AttributionTest() : analytics_(posts_) {
    Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder_.Path()));
  }

  // With no text given, the scripted SDK stays silent, which is how the time-out and late-data
  // tests begin. A second call in one test replaces the scripted SDK, so its call lists start
  // empty again, while `raised_` keeps counting.
  AppsFlyerProvider& Start(std::optional<std::string> conversionData) {
    attribution_.emplace(posts_, std::move(conversionData));
    AppsFlyerProvider& provider = AppsFlyerProvider::CreateUnder(Engine::GameObject::Create("DEVID"));
    // Connected before Initialize, so that an event raised during the start would be counted too.
    received_ = provider.ReceivedConversionData.Connect([this] { ++raised_; });
    provider.Initialize("com.tarnwick.game", "dev-key");
    return provider;
  }
  // The user properties set, as "name=value".
  Strings Properties() const {
    Strings found;
    for (const auto& call : analytics_.Calls())
      if (call.method == "setUserProperty")
        found.push_back(*call.values.at(0).If<std::string>() + "=" + *call.values.at(1).If<std::string>());
    return found;
  }
  static std::string StoredAdSource() {
    return Engine::Preferences::Store().GetString(AppsFlyerProvider::AdSourceKey, "<none>");
  }

  Halvorn::Testing::TempFolder folder_;
  Halvorn::Testing::LaterPosts posts_;
  Halvorn::Testing::ScriptedAnalytics analytics_;
  std::optional<Halvorn::Testing::ScriptedAttribution> attribution_;
  Engine::ScopedConnection received_;
  int raised_ = 0;
};

TEST_F(AttributionTest, StartNamesTheProviderAndTheAppInstanceIdAsCustomer) {
  // The id has to be there before Start, because the expected setCustomerUserId call is made
  // during Initialize.
  FirebaseManager::EnsureReceiver().AppInstanceIdReceived("instance-7");
  AppsFlyerProvider& provider = Start(std::nullopt);
  // Initialize takes the app id first and the key second, while the SDK gets the key first; the
  // third argument is the object name that its callbacks are addressed to.
  EXPECT_EQ(attribution_->CallsOf("initSDK"), Strings{R"("dev-key", "com.tarnwick.game", "AppsFlyerProvider")"});
  EXPECT_EQ(attribution_->CallsOf("setCustomerUserId"), Strings{R"("instance-7")"});
  EXPECT_EQ(attribution_->CallsOf("startSDK").size(), 1u);
  EXPECT_TRUE(Logged("START APPS FLYER INITIALIZE "));
  EXPECT_TRUE(Logged("END APPS FLYER INITIALIZE "));
  EXPECT_EQ(provider.GetGameObject().GetTransform().Parent()->GetGameObject().Name(), "DEVID");

  provider.Initialize("other", "other");
  EXPECT_EQ(attribution_->CallsOf("startSDK").size(), 1u) << "one start per provider";
}

TEST_F(AttributionTest, NoCustomerUserIdWhileTheAppInstanceIdIsUnknownOrEmpty) {
  for (const std::optional<std::string>& id : {std::optional<std::string>(), std::optional<std::string>("")}) {
    // Clears the receiver between the two passes, so the pass with the empty id does not build on
    // the one before it.
    FirebaseManager::ResetForTests();
    if (id) FirebaseManager::EnsureReceiver().AppInstanceIdReceived(*id);
    Start(std::nullopt);
    EXPECT_TRUE(attribution_->CallsOf("setCustomerUserId").empty()) << (id ? "empty id" : "no id");
  }
}

// One text from the SDK and what it must lead to. A `storedAdSource` of "kept" means that the
// value written before the start must survive.
struct ConversionCase {
  const char* name;
  const char* data;
  Strings properties;
  const char* storedAdSource;
};
std::string CaseName(const ConversionCase& c) { return c.name; }
// GoogleTest calls this to print the parameter, so a failure shows the case's name instead of raw
// bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// Only a known status writes the ad source: Organic stores "organic", Non-organic stores the media
// source or falls back to "organic" without one. Text that cannot be used sets ad_network to
// unknown but leaves the store alone, so an earlier good source is not lost. Fields such as
// af_siteid lead to no property.
const ConversionCase kConversionCases[] = {
    {"Organic", R"({"af_status": "Organic"})", {"ad_network=organic"}, "organic"},
    {"NonOrganicWithMediaSource",
     R"({"af_status": "Non-organic", "media_source": "tiktok_int", "campaign": "spring", "af_siteid": 7})",
     {"ad_network=tiktok_int", "campaign=spring"},
     "tiktok_int"},
    {"NonOrganicWithoutMediaSource",
     R"({"af_status": "Non-organic", "campaign": "spring"})",
     {"ad_network=organic", "campaign=spring"},
     "organic"},
    {"WithoutStatusOnlyTheCampaign", R"({"campaign": "spring"})", {"campaign=spring"}, "kept"},
    {"TextThatDoesNotParse", R"({"af_status": "Organic")", {"ad_network=unknown"}, "kept"},
    {"RootThatIsNoObject", R"(["Organic"])", {"ad_network=unknown"}, "kept"},
};

class ConversionData : public AttributionTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionData, BecomeUserPropertiesAndTheStoredAdSource) {
  // Seeded before the start, so an untouched store differs from an overwritten one.
  Engine::Preferences::Store().SetString(AppsFlyerProvider::AdSourceKey, "kept");
  AppsFlyerProvider& provider = Start(GetParam().data);
  // The data come through a later post, so none can be there before a frame has run.
  EXPECT_FALSE(provider.HasConversionData());
  RunFrames(3);
  EXPECT_EQ(Properties(), GetParam().properties);
  EXPECT_EQ(StoredAdSource(), GetParam().storedAdSource);
  EXPECT_TRUE(provider.HasConversionData());
  EXPECT_EQ(raised_, 1);

  // With the 3 frames before, 47 frames of a quarter second make 11.75 s, which is past the
  // ten-second time-out.
  RunFrames(44);
  EXPECT_EQ(raised_, 1) << "data that arrived leave the time-out nothing to do";
}

INSTANTIATE_TEST_SUITE_P(Texts, ConversionData, ::testing::ValuesIn(kConversionCases), Halvorn::Testing::NameOfCase{});

TEST_F(AttributionTest, ASilentSdkTimesOutAfterTenSecondsAndLateDataAreHandledAgain) {
  AppsFlyerProvider& provider = Start(std::nullopt);
  const double start = Engine::Time::RealtimeSinceStartup();
  // Checks each frame up to 9.75 s, one frame short of the limit; the two frames after the loop
  // then reach 10.25 s, so the event must come in between.
  while (Engine::Time::RealtimeSinceStartup() - start < AppsFlyerProvider::ConversionTimeoutSeconds - 0.25) {
    RunFrames(1);
    ASSERT_EQ(raised_, 0) << "at " << Engine::Time::RealtimeSinceStartup() - start << " s";
  }
  RunFrames(2);
  EXPECT_EQ(raised_, 1);
  EXPECT_TRUE(provider.HasConversionData());
  EXPECT_EQ(Properties(), Strings{"ad_network=unknown"});
  // The time-out reports "unknown" to analytics only and writes no ad source.
  EXPECT_EQ(StoredAdSource(), "<none>");
  EXPECT_TRUE(Logged("no conversion data within 10 s"));

  // Posted to the provider's object name, the way the SDK's callback arrives. The time-out does
  // not close the provider to data: the event is raised again and the real source replaces the
  // guess.
  Engine::NativeMessageRouter::Main().Post(AppsFlyerProvider::ObjectName, "onConversionDataSuccess",
                                           R"({"af_status": "Non-organic", "media_source": "late_network"})");
  RunFrames(1);
  EXPECT_EQ(raised_, 2);
  EXPECT_EQ(Properties(), (Strings{"ad_network=unknown", "ad_network=late_network"}));
  EXPECT_EQ(StoredAdSource(), "late_network");
}

// A failure ends the wait just as data do. The error text itself reaches no user property, only
// "unknown" does.
TEST_F(AttributionTest, FailureFromTheSdkCountsAsData) {
  AppsFlyerProvider& provider = Start(std::nullopt);
  Engine::NativeMessageRouter::Main().Post(AppsFlyerProvider::ObjectName, "onConversionDataFail", "network down");
  RunFrames(1);
  EXPECT_TRUE(provider.HasConversionData());
  EXPECT_EQ(raised_, 1);
  EXPECT_EQ(Properties(), Strings{"ad_network=unknown"});
}

// With the real cloud-messaging service started by the framework headless.
class UninstallToken : public AttributionTest {
 protected:
  // An unset `result` fails the assertion as well as false does, so a start that has not answered
  // within three frames is caught. ASSERT_EQ leaves only this helper, not the test that called it.
  void StartFramework() {
    std::optional<bool> result;
    Testing::HeadlessFirebaseServices::Start(result);
    RunFrames(3);
    ASSERT_EQ(result, true);
  }

  Testing::HeadlessFirebaseServices framework_;
};

TEST_F(UninstallToken, KnownAtTheStartIsHandedOverOnce) {
  // Scripted before the framework starts, so the token is already known when the provider
  // initializes. The two frames after Start would show a second hand-over.
  Halvorn::Testing::ScriptedMessaging messaging(posts_, "token-1", 1);
  StartFramework();
  Start(std::nullopt);
  RunFrames(2);
  EXPECT_EQ(attribution_->CallsOf("updateServerUninstallToken"), Strings{R"("token-1")"});
}

TEST_F(UninstallToken, ArrivingAfterTheStartIsHandedOverWhenItComes) {
  Halvorn::Testing::ScriptedMessaging messaging(posts_, std::nullopt, 1);
  StartFramework();
  Start(std::nullopt);
  RunFrames(2);
  EXPECT_TRUE(attribution_->CallsOf("updateServerUninstallToken").empty());
  // Plays the token callback by hand after the provider's start; the empty list checked just
  // before proves that the token can only come from this message.
  Engine::NativeMessageRouter::Main().Post(messaging.CallbackObject(), "OnTokenFetchSucceeded", "late-token");
  RunFrames(2);
  EXPECT_EQ(attribution_->CallsOf("updateServerUninstallToken"), Strings{R"("late-token")"});
}

// StartFramework is left out on purpose, so no messaging service is found; the SDK must be started
// all the same.
TEST_F(UninstallToken, WithoutTheServiceTheStartGoesOnAndSaysSo) {
  Start(std::nullopt);
  EXPECT_TRUE(Logged("no cloud-messaging service"));
  EXPECT_EQ(attribution_->CallsOf("startSDK").size(), 1u);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
