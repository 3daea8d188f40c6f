// The three Firebase service adapters started by the framework headless, over scripted native
// classes: their start order, a push token that holds the start for frames, a failed or late
// token, stop and restart, notifications and in-app messages, and crash reporting's calls.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "framework/core/services/IFirebaseInAppMessagingService.h"
#include "framework/core/services/IFirebaseMessagingService.h"
#include "publisher/native/CrashlyticsNative.h"
#include "publisher/native/InAppMessagingNative.h"
#include "tests/publisher/HeadlessFirebaseServices.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual {
namespace {

using ::Core;
using Halvorn::Native::IFirebaseCrashlyticsService;
using Halvorn::Native::IFirebaseInAppMessagingService;
using Halvorn::Native::IFirebaseMessagingService;
using Halvorn::Testing::ScriptedCurrentActivity;
using Halvorn::Testing::ScriptedMessaging;
using Halvorn::Testing::ScriptedNativeClass;
using Strings = std::vector<std::string>;

// Starts the messaging, in-app messaging and crash reporting services through the framework and
// plays the native side against them. A test first creates its scripted messaging class, because
// the token is requested during the start, then calls Start and runs frames until the result is
// set. It then takes the services from Core, connects to their signals, and either calls them or
// posts native messages through the router, which are handled when a frame runs. Outcomes are read
// from the signals, the recorded native calls and the log.
constexpr const char* kMessaging = "TWSDK.FirebaseMessaging.Android.AndroidFirebaseMessagingService";
constexpr const char* kInAppMessaging = "TWSDK.FirebaseInAppMessaging.Android.AndroidFirebaseInAppMessagingService";
constexpr const char* kCrashlytics = "TWSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService";

// The queue of delayed posts is a member, while each ScriptedMessaging that refers to it is a
// local of a test, so the queue outlives its user.
class FirebaseServicesTest : public Testing::PublisherTest {
 protected:
  // The result stays empty until the framework reports, which lets a test tell a start still
  // pending from one that failed.
  static void Start(std::optional<bool>& result) { Testing::HeadlessFirebaseServices::Start(result); }
  // Each service's start as it ended, from the framework's log.
  Strings Started() const {
    // A matching message is this prefix, the type name and a closing quote. Cutting the prefix and
    // the last character leaves the bare name, in the order the log received them.
    const std::string started = "Initialize service of type '";
    Strings out;
    for (const std::string& message : log_.Messages())
      if (message.starts_with(started))
        out.push_back(message.substr(started.size(), message.size() - started.size() - 1));
    return out;
  }

  Halvorn::Testing::LaterPosts posts_;
  Testing::HeadlessFirebaseServices framework_;
  // Refers into framework_, so it has to be declared after it.
  ScriptedNativeClass& inAppMessaging_ = framework_.inAppMessaging;
};

TEST_F(FirebaseServicesTest, TokenTwoFramesLaterHoldsTheStartUntilItArrives) {
  ScriptedMessaging messaging(posts_, "token-1", 2);
  std::optional<bool> result;
  Start(result);
  // One frame is less than the token's delay of two, so the whole framework start must still be
  // open here.
  RunFrames(1);
  EXPECT_FALSE(result);
  EXPECT_TRUE(Core::IsInitializing());
  // Runs past the frame in which the token arrives, leaving room for the other services to start
  // after it.
  RunFrames(3);
  ASSERT_EQ(result, true);
  // Messaging comes first, and the other two follow only once its token has settled.
  EXPECT_EQ(Started(), (Strings{kMessaging, kInAppMessaging, kCrashlytics}));

  const auto service = Core::GetService<IFirebaseMessagingService>();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->IsInitialized());
  EXPECT_EQ(service->PushToken(), "token-1");
  // The name the native side is told to send its messages to. The tests below post to the same
  // name as a literal, so the two must agree.
  EXPECT_EQ(messaging.CallbackObject(), "FirebaseMessaging");
  EXPECT_TRUE(Core::GetService<IFirebaseInAppMessagingService>()->IsInitialized());
  EXPECT_TRUE(Core::GetService<IFirebaseCrashlyticsService>()->IsInitialized());
  EXPECT_TRUE(Logged(std::string(kMessaging) + "::Initialize"));
}

TEST_F(FirebaseServicesTest, FailedTokenStillEndsInSuccessAndStopAndRestartComplete) {
  // No token means the fetch reports a failure, here after one frame.
  ScriptedMessaging messaging(posts_, std::nullopt, 1);
  std::optional<bool> result;
  Start(result);
  RunFrames(3);
  ASSERT_EQ(result, true);
  const auto service = Core::GetService<IFirebaseMessagingService>();
  // The framework's start succeeds although this service did not: a missing push token must not
  // keep the game from starting.
  EXPECT_FALSE(service->IsInitialized());
  EXPECT_EQ(service->PushToken(), std::nullopt);

  bool stopped = false;
  Core::Deinitialize([&] { stopped = true; });
  RunFrames(2);
  // The stop as a whole completes only if this service reports back too, although it had nothing
  // to undo.
  ASSERT_TRUE(stopped) << "a service that never started still reports its stop";
  EXPECT_TRUE(Logged("Cannot deinitialize service of type '" + std::string(kMessaging) + "'. It is not initialized."));

  // Without the reset the earlier true would still be there, and the check after the restart would
  // pass even if nothing restarted.
  result.reset();
  Start(result);
  RunFrames(3);
  EXPECT_EQ(result, true);
}

TEST_F(FirebaseServicesTest, LateTokenStartsTheServiceAndIsAnnounced) {
  ScriptedMessaging messaging(posts_, std::nullopt, 1);
  std::optional<bool> result;
  Start(result);
  RunFrames(3);
  ASSERT_EQ(result, true);
  const auto service = Core::GetService<IFirebaseMessagingService>();
  Strings tokens;
  int started = 0;
  // Connected only after the first start has ended, so what is counted comes from the late token
  // alone.
  Engine::ScopedConnection received =
      service->TokenReceived.Connect([&](const std::string& t) { tokens.push_back(t); });
  // The start signal belongs to the asynchronous service interface, not to the messaging one,
  // hence the cast to reach it.
  const auto async = std::dynamic_pointer_cast<Halvorn::IAsyncCoreService>(service);
  Engine::ScopedConnection succeeded = async->InitializationSucceeded.Connect([&] { ++started; });

  // Posting only queues the message; the service changes in the frame that follows.
  Engine::NativeMessageRouter::Main().Post(messaging.CallbackObject(), "OnTokenFetchSucceeded", "late-token");
  RunFrames(1);
  EXPECT_TRUE(service->IsInitialized());
  // A token that arrives after a failed fetch completes the service's own start, long after the
  // framework's start was reported.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(tokens, Strings{"late-token"});
  EXPECT_EQ(service->PushToken(), "late-token");

  // A failure after a token changes nothing.
  Engine::NativeMessageRouter::Main().Post(messaging.CallbackObject(), "OnTokenFetchFailed", "offline");
  RunFrames(1);
  EXPECT_TRUE(service->IsInitialized());
}

TEST_F(FirebaseServicesTest, SameIntentExtrasTwiceAnnounceOneMessage) {
  ScriptedMessaging messaging(posts_, "token-1", 1);
  // The three arguments script the activity; the last is the list of intent extras, which a test
  // can change later through Scripted().
  ScriptedCurrentActivity activity({std::nullopt,
                                    {},
                                    std::vector<std::pair<std::string, std::string>>{{"google.message_id", "m-1"},
                                                                                     {"tarnwick.reward", "gems"},
                                                                                     {"other", "ignored"}}});
  std::optional<bool> result;
  Start(result);
  RunFrames(3);
  const auto service = Core::GetService<IFirebaseMessagingService>();
  int messages = 0;
  Engine::ScopedConnection connection = service->MessageReceived.Connect([&] { ++messages; });
  service->Fetch();
  // The extras stay on the intent, so a second fetch reads the same ones again. They must be
  // recognised, or one notification would be announced at every fetch.
  service->Fetch();
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(service->HasData());
  // Only the prefixed key is kept as data; the message identifier and the unrelated key are
  // dropped. The logged size of 3 counts the extras before that selection.
  EXPECT_EQ(service->GetData(), (IFirebaseMessagingService::Data{{"tarnwick.reward", "gems"}}));
  EXPECT_TRUE(Logged("Intent extras size: 3"));

  // An intent without extras is a case of its own, apart from an empty list. The log is cleared
  // first so that the line found can only come from this fetch.
  activity.Scripted().extras.reset();
  log_.Clear();
  service->Fetch();
  EXPECT_TRUE(Logged("Intent extras null"));
  EXPECT_EQ(messages, 1);
}

TEST_F(FirebaseServicesTest, NotificationsReplaceTheDataAndAMalformedOneKeepsIt) {
  ScriptedMessaging messaging(posts_, "token-1", 1);
  std::optional<bool> result;
  Start(result);
  RunFrames(3);
  const auto service = Core::GetService<IFirebaseMessagingService>();
  int messages = 0;
  Engine::ScopedConnection connection = service->MessageReceived.Connect([&] { ++messages; });
  auto& router = Engine::NativeMessageRouter::Main();
  router.Post("FirebaseMessaging", "OnMessageReceived", R"({"data": {"offer": "free_gems", "amount": 5}})");
  RunFrames(1);
  EXPECT_EQ(messages, 1);
  // The number 5 in the notification arrives as the text "5", since the data holds strings only.
  EXPECT_EQ(service->GetData(), (IFirebaseMessagingService::Data{{"offer", "free_gems"}, {"amount", "5"}}));
  EXPECT_TRUE(Logged("Notification data offer = free_gems"));

  // Three ways to be unreadable: JSON cut short, no "data" member, and "data" that is an array
  // instead of an object.
  for (const char* bad : {R"({"data": )", R"({"title": "no data"})", R"({"data": [1]})"}) {
    // Cleared on each pass, otherwise the line logged for the first bad text would satisfy the
    // check for the next two.
    log_.Clear();
    router.Post("FirebaseMessaging", "OnMessageReceived", bad);
    RunFrames(1);
    EXPECT_TRUE(Logged("Notification not read")) << bad;
  }
  EXPECT_EQ(messages, 1);
  // A notification is read in full before it replaces anything, so a bad one neither raises the
  // signal nor disturbs the earlier data.
  EXPECT_EQ(service->GetData(), (IFirebaseMessagingService::Data{{"offer", "free_gems"}, {"amount", "5"}}));
}

TEST_F(FirebaseServicesTest, InAppMessagesCarryTheirCustomData) {
  ScriptedMessaging messaging(posts_, "token-1", 1);
  std::optional<bool> result;
  Start(result);
  RunFrames(3);
  const auto service = Core::GetService<IFirebaseInAppMessagingService>();
  Strings events;
  Engine::ScopedConnection a = service->MessageReceived.Connect([&] { events.push_back("received"); });
  Engine::ScopedConnection b = service->MessageReceivedAfterClicked.Connect([&] { events.push_back("clicked"); });
  auto& router = Engine::NativeMessageRouter::Main();
  router.Post("FirebaseInAppMessaging", "OnMessageReceived", R"({"screen": "shop"})");
  router.Post("FirebaseInAppMessaging", "OnMessageReceivedAfterClicked", R"({"screen": "worlds"})");
  router.Post("FirebaseInAppMessaging", "OnMessageReceived", "not json");
  // One frame delivers all three posts in the order they were made.
  RunFrames(1);
  EXPECT_EQ(events, (Strings{"received", "clicked"}));
  // Both kinds of message share one data store, so "worlds" from the click has replaced "shop".
  // The unreadable text that came last changed nothing.
  EXPECT_EQ(service->GetData(), (IFirebaseInAppMessagingService::Data{{"screen", "worlds"}}));
  EXPECT_TRUE(Logged("Custom data screen = shop"));
  EXPECT_TRUE(Logged("In-app message not read"));

  service->SetAutomaticDataCollectionEnabled(false);
  service->TriggerEvent("level_end");
  Strings calls;
  for (const auto& call : inAppMessaging_.Calls()) calls.push_back(call.method);
  // The callback object is set before "initialize", so the native side knows where to send from
  // its first message on. Setting that field is recorded like a call.
  EXPECT_EQ(calls, (Strings{Bridge::InAppMessagingNative::CallbackObjectField, "initialize",
                            "setAutomaticDataCollectionEnabled", "triggerEvent"}));
}

TEST_F(FirebaseServicesTest, OnHuaweiOnlyDevicesMessagingStartsWithoutNativeCalls) {
  // Must exist before the start, because the answer decides whether the services touch their
  // native classes.
  Halvorn::Testing::ScriptedDeviceUtilities huawei(true, "CHN");
  ScriptedMessaging messaging(posts_, "token-1", 1);
  std::optional<bool> result;
  Start(result);
  // Checked without running a frame: no token is requested, so the start ends within the call.
  EXPECT_EQ(result, true) << "nothing to wait for";
  Core::GetService<IFirebaseInAppMessagingService>()->TriggerEvent("level_end");
  Core::GetService<IFirebaseMessagingService>()->ClearNotifications();
  // The calls above are swallowed, not forwarded: neither native class has recorded anything, not
  // even from the start.
  EXPECT_TRUE(messaging.Calls().empty());
  EXPECT_TRUE(inAppMessaging_.Calls().empty());
  // The service counts as initialized although it has no native side, so callers need no special
  // case for these devices.
  EXPECT_TRUE(Core::GetService<IFirebaseMessagingService>()->IsInitialized());
}

TEST_F(FirebaseServicesTest, CrashReportingForwardsEveryCall) {
  ScriptedMessaging messaging(posts_, "token-1", 0);
  // Records what reaches the crash reporting class. It is created before the start so that the
  // service finds it.
  ScriptedNativeClass crashlytics(Bridge::CrashlyticsNative::ClassName);
  for (const char* method :
       {"setCustomKey", "logMessage", "setUserId", "logException", "setCrashlyticsCollectionEnabled", "crashTest"})
    crashlytics.Answer(method);
  std::optional<bool> result;
  Start(result);
  RunFrames(2);
  const auto service = Core::GetService<IFirebaseCrashlyticsService>();
  service->SetCustomKey("level", "3");
  // The explicit type matters: each key value is passed on in its own type, so 12 is recorded bare
  // while the string "3" is recorded in quotes.
  service->SetCustomKey("coins", std::int32_t{12});
  service->SetCustomKey("ratio", 0.5f);
  service->SetCustomKey("won", true);
  service->LogMessage("boot");
  service->SetUserId("user-1");
  // An exception crosses as two strings, its type name and its what() text.
  service->LogException(std::invalid_argument("bad level"));
  service->SetCrashlyticsCollectionEnabled(false);
  // Reaches the scripted class only, which records "crashTest", so the test process goes on.
  service->CrashlyticsCrash();
  Strings calls;
  for (const auto& call : crashlytics.Calls()) {
    std::string text = call.method;
    // Joins method and arguments with spaces, so the order of the arguments is compared too:
    // setCustomKey with "coins" and 12 becomes setCustomKey "coins" 12.
    for (const auto& argument : call.arguments) text += " " + argument;
    calls.push_back(text);
  }
  EXPECT_EQ(calls, (Strings{"setCustomKey \"level\" \"3\"", "setCustomKey \"coins\" 12",
                            "setCustomKey \"ratio\" 0.500000", "setCustomKey \"won\" true", "logMessage \"boot\"",
                            "setUserId \"user-1\"", "logException \"std::invalid_argument\" \"bad level\"",
                            "setCrashlyticsCollectionEnabled false", "crashTest"}));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual

namespace Tarnwick::HyperCasual {
namespace {

TEST_F(FirebaseServicesTest, MessagesForAServiceThatIsGoneReachNothing) {
  ScriptedMessaging messaging(posts_, "token-1", 1);
  std::optional<bool> result;
  Start(result);
  RunFrames(3);
  ASSERT_EQ(result, true);
  // The services go without a stop, as at the end of the process; their receiving objects stay.
  Core::ResetForTests();
  auto& router = Engine::NativeMessageRouter::Main();
  // The same form of message logs its data in the tests above while the service lives, so a
  // missing log line below shows that no service handled it.
  router.Post("FirebaseMessaging", "OnMessageReceived", R"({"data": {"offer": "gems"}})");
  router.Post("FirebaseMessaging", "OnTokenFetchSucceeded", "token-2");
  router.Post("FirebaseInAppMessaging", "OnMessageReceived", R"({"screen": "shop"})");
  // The posts are delivered here. Without this frame the checks below would pass simply because
  // nothing had been handled yet.
  RunFrames(1);
  EXPECT_FALSE(Logged("Notification data offer = gems"));
  EXPECT_FALSE(Logged("Custom data screen = shop"));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
