// The facade booted headless through the engine's frame loop, with stand-ins for this system's
// services (named, identified and ordered as the real ones) and test services.

#include "framework/core/Core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/MainLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "framework/core/Exceptions.h"
#include "framework/core/activity/ActivityTypes.h"
#include "framework/core/hostix/HostixTypes.h"
#include "framework/core/input/InputTypes.h"
#include "framework/core/json/Json.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "framework/core/services/IFirebaseInAppMessagingService.h"
#include "framework/core/services/IFirebaseMessagingService.h"
#include "framework/core/services/ServiceTypes.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/service/CrossPromoService.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInServices.h"

namespace Halvorn {
namespace {

using Engine::Types;
using Testing::AsyncStandIn;
using Testing::Outcome;
using Testing::RegisterStandIn;
using Testing::ServiceWorld;
using Testing::Severity;
using Testing::SyncStandIn;
using Strings = std::vector<std::string>;

using LoggerConfiguratorService =
    AsyncStandIn<"Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorService", Logging::ILoggerConfiguratorService>;
using DataService = AsyncStandIn<"Halvorn.Data.DataService", Data::IDataService>;
using LocalizationService =
    AsyncStandIn<"Halvorn.Localization.LocalizationService", Localization::ILocalizationService>;
using AssetsService = SyncStandIn<"Halvorn.Assets.AssetsService", Assets::IAssetsService>;
using ConsentService = SyncStandIn<"Halvorn.Privacy.ConsentService", Privacy::IConsentService>;
using CrossPromo::CrossPromoService;
using MessagingService =
    AsyncStandIn<"TWSDK.FirebaseMessaging.Android.AndroidFirebaseMessagingService", Native::IFirebaseMessagingService>;
using InAppMessagingService = AsyncStandIn<"TWSDK.FirebaseInAppMessaging.Android.AndroidFirebaseInAppMessagingService",
                                           Native::IFirebaseInAppMessagingService>;
using CrashlyticsService = AsyncStandIn<"TWSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService",
                                        Native::IFirebaseCrashlyticsService>;
using LateAnswer = AsyncStandIn<"Tests.LateAnswer">;
using NonFatalFailing = AsyncStandIn<"Tests.NonFatalFailing">;
using FatalFailing = AsyncStandIn<"Tests.FatalFailing">;

// Listed in the order the services must start; the tests compare it forwards for a start and
// backwards for a stop. The order differs from the registration order in RegisterSystemServices:
// data is registered first but stands third here, because its attributes place it after the logger
// and the scene behaviour host. A service added to that function needs its line here, at its start
// position.
const Strings kSystemServices = {
    "Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorService",
    "Halvorn.Hostix.SceneBehaviourHostService",
    "Halvorn.Data.DataService",
    "Halvorn.ActivityService",
    "Halvorn.Localization.LocalizationService",
    "Halvorn.Input.InputService",
    "Halvorn.Assets.AssetsService",
    "Halvorn.Privacy.ConsentService",
    "Halvorn.CrossPromo.CrossPromoService",
    "TWSDK.FirebaseMessaging.Android.AndroidFirebaseMessagingService",
    "TWSDK.FirebaseInAppMessaging.Android.AndroidFirebaseInAppMessagingService",
    "TWSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService",
};

// The real services where they exist, else stand-ins with the names, identifying interfaces and
// dependency attributes of the real ones.
void RegisterSystemServices() {
  const RequiredServicesAttribute none;
  const auto afterLogger = InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService>();
  // Registered before the two services it depends on, so a start that merely followed the
  // registration order would put data first and fail the comparison with kSystemServices.
  RegisterStandIn<DataService, AsyncCoreService, Data::IDataService>()
      .Attribute(RequiredServicesAttribute::Of<Hostix::ISceneBehaviourHostService>())
      .Attribute(afterLogger)
      .FormerName("Halvorn.Data.Data");
  Hostix::RegisterHostixTypes();
  RegisterStandIn<LoggerConfiguratorService, AsyncCoreService, Logging::ILoggerConfiguratorService>().Attribute(none);
  RegisterStandIn<LocalizationService, AsyncCoreService, Localization::ILocalizationService>()
      .Attribute(none)
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService, Data::IDataService>());
  RegisterStandIn<AssetsService, CoreService, Assets::IAssetsService>().Attribute(none);
  RegisterActivityTypes();
  Input::RegisterInputTypes();
  RegisterStandIn<ConsentService, CoreService, Privacy::IConsentService>();
  CrossPromo::RegisterCrossPromoTypes();
  RegisterStandIn<MessagingService, AsyncCoreService, Native::IFirebaseMessagingService>();
  RegisterStandIn<InAppMessagingService, AsyncCoreService, Native::IFirebaseInAppMessagingService>();
  RegisterStandIn<CrashlyticsService, AsyncCoreService, Native::IFirebaseCrashlyticsService>();
}

// Turns service names into the lines that Sequence() yields, such as "start
// Halvorn.ActivityService" from the prefix "start ".
Strings Prefixed(const std::string& prefix, const Strings& names) {
  Strings out;
  for (const auto& name : names) out.push_back(prefix + name);
  return out;
}

// Gives the stand-ins' delayed answers their frames.
class Ticker final : public Engine::Component {
 public:
  void Update() override { ServiceWorld::Tick(); }
};

// Core, the type registry, ServiceWorld and the engine time are static and outlive a test, so the
// fixture resets them around each one. Tests register their services themselves, after SetUp,
// because the reset of the registry would otherwise drop them.
class CoreTest : public ::testing::Test {
 protected:
  // The resets come before RegisterServiceTypes, which has to fill an empty registry again. The
  // event handlers are connected last, after Core's own reset, so that they belong to the state
  // the test will use.
  void SetUp() override {
    Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    ServiceWorld::Reset();
    Core::ResetForTests();
    // The lambda reads configText_ when it is called, not here. That is why Configure can still
    // change the text after SetUp, as long as Core has not loaded its configuration yet.
    Core::SetConfigLoader([this] { return Testing::ConfigFromJson(configText_); });
    source_->Add("Boot", [](Engine::Scene, std::string&) { return true; });
    // The start-up scene of the scene test. Returning true reports a successful load, and the
    // object gives the scene some content.
    source_->Add("Splash", [](Engine::Scene, std::string&) {
      Engine::GameObject::Create("Logo");
      return true;
    });
    scenes_.SetSceneSource(source_);
    scenes_.LoadScene("Boot");
    Engine::GameObject::Create("Ticker").AddComponent<Ticker>();
    // Each handler logs a single word. Sequence() recognises lifecycle events by the missing
    // space, so a message with a space in it would be filtered out.
    Core::WillInitialize.Connect([] { Log::Info("WillInitialize"); });
    Core::InitializationSucceeded.Connect([] { Log::Info("InitializationSucceeded"); });
    Core::InitializationFailed.Connect([] { Log::Info("InitializationFailed"); });
    Core::WillDeinitialize.Connect([] { Log::Info("WillDeinitialize"); });
    Core::Deinitialized.Connect([] { Log::Info("Deinitialized"); });
  }
  // Runs before the fixture's members are destroyed, so the scene manager, the clock and the log
  // capture still exist while Core is reset.
  void TearDown() override {
    Core::ResetForTests();
    Exceptions::ResetForTests();
    ServiceWorld::Reset();
    Engine::Time::Reset();
  }

  // Takes the JSON object for "servicesFacade" and wraps it, keeping exceptions switched off as in
  // the default text. Call it before Core::EnsureCreated or Core::Initialize, since the text is
  // parsed when the loader runs.
  void Configure(const std::string& servicesFacade) {
    configText_ = R"({"diagnostics":{"throwExceptions":false},"servicesFacade":)" + servicesFacade + "}";
  }
  // Puts the result into the log, where it lines up with the events and service messages.
  // Sequence() keeps it because of the "callback " prefix.
  static std::function<void(bool)> Callback() {
    return [](bool result) { Log::Info(std::string("callback ") + (result ? "true" : "false")); };
  }
  static std::function<void()> StopCallback() {
    return [] { Log::Info("stop callback"); };
  }
  // What happened since the last Clear, from the log: each service's start as it ended ("start
  // X"), each stop as it began ("stop X"), the lifecycle events and the callbacks.
  Strings Sequence() const {
    // Both prefixes end with the opening quote of the type name, so what follows is the name and
    // one closing quote. A change to these log messages in the framework empties the start and
    // stop lines here.
    const std::string started = "Initialize service of type '";
    const std::string stopped = "Deinitialize service of type '";
    Strings out;
    for (const std::string& message : log_.Messages()) {
      // Cutting off the prefix and the last character leaves the name. "Initialize service of type
      // 'Tests.LateAnswer'" has 45 characters; minus the prefix of 28 and the quote, 16 remain,
      // giving "start Tests.LateAnswer". Messages that match no branch, such as the warnings with
      // their spaces, are left out, so tests check those through Warnings().
      if (message.starts_with(started))
        out.push_back("start " + message.substr(started.size(), message.size() - started.size() - 1));
      else if (message.starts_with(stopped))
        out.push_back("stop " + message.substr(stopped.size(), message.size() - stopped.size() - 1));
      else if (message.find(' ') == std::string::npos || message.starts_with("callback ") || message == "stop callback")
        out.push_back(message);
    }
    return out;
  }
  Strings Warnings() const { return Testing::MessagesOf(log_, Severity::Warning); }

  // Declared first, so it is constructed before the other members and destroyed after them, and
  // captures what they log.
  Testing::LogCapture log_;
  // Automatic start is off by default, so a start begins with the test's own call to
  // Core::Initialize.
  std::string configText_ = R"({"diagnostics":{"throwExceptions":false},)"
                            R"("servicesFacade":{"initializeCoreAutomatically":false}})";
  std::shared_ptr<Engine::FunctionSceneSource> source_ = std::make_shared<Engine::FunctionSceneSource>();
  Engine::SceneManager scenes_;
  // Every frame advances the time by a sixtieth of a second. Twelve frames are only 0.2 seconds,
  // so waits measured in seconds need a larger step.
  Engine::ManualClock clock_{Engine::SecondsToDuration(1.0 / 60.0)};
  // Built from scenes_ and clock_, so it has to stay below both: members are constructed in
  // declaration order.
  Engine::MainLoop loop_{scenes_, clock_};
};

TEST_F(CoreTest, SystemServicesStartInTheirOrderAndStopInReverse) {
  RegisterSystemServices();
  Core::Initialize(Callback());
  ASSERT_TRUE(Core::IsInitialized());

  Strings expected = {"WillInitialize"};
  for (const auto& line : Prefixed("start ", kSystemServices)) expected.push_back(line);
  // The event comes before the callback, so listeners know of the success before the caller of
  // Initialize does. The stop keeps the same order with "Deinitialized" and "stop callback".
  expected.insert(expected.end(), {"InitializationSucceeded", "callback true"});
  EXPECT_EQ(Sequence(), expected);

  // Without this the start lines would still be in the log and precede the stop lines in
  // Sequence().
  log_.Clear();
  Core::Deinitialize(StopCallback());
  Strings stops(kSystemServices.rbegin(), kSystemServices.rend());
  expected = {"WillDeinitialize"};
  for (const auto& line : Prefixed("stop ", stops)) expected.push_back(line);
  expected.insert(expected.end(), {"Deinitialized", "stop callback"});
  EXPECT_EQ(Sequence(), expected);
  EXPECT_FALSE(Core::IsInitialized());
  EXPECT_FALSE(Core::IsDeinitializing());
}

TEST_F(CoreTest, AStartAcrossFramesWithLateAndFailingServicesReportsInOrderAndFindsServices) {
  RegisterSystemServices();
  RegisterStandIn<LateAnswer, AsyncCoreService>();
  RegisterStandIn<NonFatalFailing, AsyncCoreService>();
  // The number is the delay in ticks. The two services start one after the other, so their delays
  // add up to 3 + 2 = 5 frames, which the two RunFrames calls below supply.
  ServiceWorld::behaviours["Tests.LateAnswer"] = {Outcome::Succeed, 3};
  ServiceWorld::behaviours["Tests.NonFatalFailing"] = {Outcome::Fail, 2};
  // Before a start a lookup answers null, although the type is already registered.
  EXPECT_EQ(Core::GetService<Data::IDataService>(), nullptr);

  Core::Initialize(Callback());
  loop_.RunFrames(2);
  EXPECT_TRUE(Core::IsInitializing());
  // Two of the three ticks have passed. The journal still ends with this service, so the next one
  // is not started until the pending one has answered.
  EXPECT_EQ(ServiceWorld::journal.back(), "start Tests.LateAnswer");
  loop_.RunFrames(3);
  ASSERT_TRUE(Core::IsInitialized());

  Strings expected = {"WillInitialize"};
  for (const auto& line : Prefixed("start ", kSystemServices)) expected.push_back(line);
  // The failing service gets its "start" line too, because the message marks the end of the
  // attempt and not its success. Its failure is not declared fatal, so the start as a whole still
  // reports true.
  expected.insert(expected.end(), {"start Tests.LateAnswer", "start Tests.NonFatalFailing", "InitializationSucceeded",
                                   "callback true"});
  EXPECT_EQ(Sequence(), expected);

  EXPECT_NE(Core::Data(), nullptr);
  // The typed property, the interface and the concrete type must all lead to one instance; two
  // instances would each hold their own state.
  EXPECT_EQ(Core::GetService<Data::IDataService>(), Core::Data());
  EXPECT_EQ(Core::GetService<DataService>(), Core::Data());
  EXPECT_EQ(Core::GetService<Localization::ILocalizationService>(), Core::Localization());
  EXPECT_EQ(Core::GetService<Assets::IAssetsService>(), Core::Assets());
  EXPECT_EQ(Core::GetService<Logging::ILoggerConfiguratorService>(), Core::LoggerConfigurator());
  EXPECT_EQ(Core::GetService<Privacy::IConsentService>(), Core::GetService<ConsentService>());
  EXPECT_NE(Core::GetService<CrossPromoService>(), nullptr);
  EXPECT_NE(Core::GetService<Native::IFirebaseCrashlyticsService>(), nullptr);
  // No service is registered for these two properties, so they stay null even after a successful
  // start.
  EXPECT_EQ(Core::States(), nullptr);
  EXPECT_EQ(Core::UI(), nullptr);
  // The first asynchronous service in start order.
  EXPECT_EQ(std::dynamic_pointer_cast<ICoreService>(Core::GetService<IAsyncCoreService>()), Core::LoggerConfigurator());
  // A service whose failure was tolerated can still be looked up, so callers have to check
  // IsInitialized() and not just for null.
  EXPECT_FALSE(Core::GetService<NonFatalFailing>()->IsInitialized());

  ServiceWorld::journal.clear();
  log_.Clear();
  Core::Deinitialize(StopCallback());
  EXPECT_EQ(Sequence().front(), "WillDeinitialize");
  // It was started last and so is stopped first. The log has a stop line for it, whereas the
  // journal, checked below, has none.
  EXPECT_EQ(Sequence()[1], "stop Tests.NonFatalFailing");
  EXPECT_EQ(Sequence().back(), "stop callback");
  // The failed service had nothing to stop.
  EXPECT_EQ(ServiceWorld::journal.front(), "stop Tests.LateAnswer");
  EXPECT_EQ(Core::Data(), nullptr);
}

TEST_F(CoreTest, AFatalFailureRaisesInitializationFailedAndStopsWhatStarted) {
  RegisterSystemServices();
  // The true marks a failure of this service as fatal. The same outcome without the attribute, as
  // in the test before, lets the start succeed.
  RegisterStandIn<FatalFailing, AsyncCoreService>().Attribute(ServiceInitializationConfigurationAttribute(true));
  ServiceWorld::behaviours["Tests.FatalFailing"] = {Outcome::Fail, 2};

  Core::Initialize(Callback());
  // Taken while the start is still waiting for the failing service, which shows that started
  // services are reachable before the start has ended. The pointer also keeps the old instance
  // alive, so its address cannot be reused and the comparison with the second start's logger is
  // meaningful.
  const auto firstLogger = Core::LoggerConfigurator();
  ASSERT_NE(firstLogger, nullptr);
  // Two ticks until the failure, with one frame to spare.
  loop_.RunFrames(3);

  const Strings journal = Sequence();
  // Guards the indices below: size() is unsigned, so subtracting 4 from a shorter list would wrap
  // round to a huge index.
  ASSERT_GE(journal.size(), 4u);
  // The logger and the scene behaviour host start first and second, so in the reversed stop they
  // come last. Both stops come before the event and the callback, so whoever hears of the failure
  // finds the services already stopped.
  EXPECT_EQ(journal[journal.size() - 4], "stop Halvorn.Hostix.SceneBehaviourHostService");
  EXPECT_EQ(journal[journal.size() - 3], "stop Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorService");
  EXPECT_EQ(journal[journal.size() - 2], "InitializationFailed");
  EXPECT_EQ(journal.back(), "callback false");
  EXPECT_FALSE(Core::IsInitialized());
  EXPECT_FALSE(Core::IsInitializing());
  EXPECT_EQ(Core::Data(), nullptr);
  EXPECT_EQ(Core::LoggerConfigurator(), nullptr);
  // Nothing stopped is handed out: no typed property and no lookup finds a service.
  const auto handedOut = [] {
    // Evaluated anew on each call, so one list serves for both checks: everything null after the
    // failed start, everything set after the successful one. Pointers to void let the differing
    // service types share a vector.
    return std::vector<std::shared_ptr<void>>{Core::Data(),
                                              Core::SceneBehaviourHost(),
                                              Core::Activity(),
                                              Core::Input(),
                                              Core::Assets(),
                                              Core::Localization(),
                                              Core::LoggerConfigurator(),
                                              Core::GetService<Data::IDataService>(),
                                              Core::GetService<Hostix::ISceneBehaviourHostService>(),
                                              Core::GetService<IActivityService>(),
                                              Core::GetService<Input::IInputService>(),
                                              Core::GetService<Assets::IAssetsService>(),
                                              Core::GetService<Localization::ILocalizationService>(),
                                              Core::GetService<Logging::ILoggerConfiguratorService>(),
                                              Core::GetService<Privacy::IConsentService>(),
                                              Core::GetService<CrossPromoService>(),
                                              Core::GetService<Native::IFirebaseCrashlyticsService>(),
                                              Core::GetService<FatalFailing>(),
                                              Core::GetService<ICoreService>()};
  };
  for (const auto& service : handedOut()) EXPECT_EQ(service, nullptr);

  // A start that succeeds hands out its own new instances.
  ServiceWorld::behaviours.clear();
  // With the behaviours cleared, the service that failed before succeeds now, so a fatal failure
  // does not prevent a later start.
  Core::Initialize(Callback());
  loop_.RunFrames(3);
  ASSERT_TRUE(Core::IsInitialized());
  for (const auto& service : handedOut()) EXPECT_NE(service, nullptr);
  EXPECT_NE(Core::LoggerConfigurator(), firstLogger);
  EXPECT_EQ(Core::GetService<Logging::ILoggerConfiguratorService>(), Core::LoggerConfigurator());
  EXPECT_EQ(Core::GetService<Data::IDataService>(), Core::Data());
  EXPECT_TRUE(Core::GetService<FatalFailing>()->IsInitialized());
}

TEST_F(CoreTest, DeinitializeOfAStoppedFrameworkWarnsAndStillReportsTheStop) {
  // Nothing was started, so no service is stopped. The events and the callback still come, and
  // code waiting for the stop is not left hanging.
  Core::Deinitialize(StopCallback());

  EXPECT_EQ(Sequence(), (Strings{"WillDeinitialize", "Deinitialized", "stop callback"}));
  EXPECT_EQ(Warnings(), Strings{"Cannot start deinitialization process until Core is initialized."});
  EXPECT_FALSE(Core::IsDeinitializing());
}

TEST_F(CoreTest, InitializeWhileTheFrameworkStopsAnswersFalse) {
  RegisterStandIn<LateAnswer, AsyncCoreService>();
  // The single service has no behaviour set and answers at once, so the start is complete when
  // this returns.
  Core::Initialize();
  // Runs inside the service's stop, while Core is still deinitializing. One registered service
  // means one such call, hence exactly one warning below.
  ServiceWorld::onStop = [](const std::string&) { Core::Initialize(Callback()); };
  log_.Clear();

  Core::Deinitialize(StopCallback());

  // The refusal stands between the service's stop and "Deinitialized": the nested start is
  // answered immediately and is not queued until the stop has ended.
  EXPECT_EQ(Sequence(),
            (Strings{"WillDeinitialize", "stop Tests.LateAnswer", "callback false", "Deinitialized", "stop callback"}));
  EXPECT_EQ(Warnings(),
            Strings{"Core is being deinitialized. Cannot initialize it until the deinitialization has finished."});
  EXPECT_FALSE(Core::IsInitialized());
}

TEST_F(CoreTest, ARestartInTheSameProcessBuildsNewServicesAndAShutDownCanKeepThem) {
  RegisterSystemServices();
  Core::Initialize();
  // Holding the pointer keeps the first instance alive, so the new one cannot get the same address
  // and pass for the old one.
  const auto firstData = Core::Data();
  const auto firstConfig = Core::Config();

  // As the data service does when it switches profile.
  Core::Deinitialize([] { Core::Initialize(Callback()); });
  ASSERT_TRUE(Core::IsInitialized());
  EXPECT_NE(Core::Data(), nullptr);
  EXPECT_NE(Core::Data(), firstData);
  EXPECT_NE(Core::Config(), firstConfig);
  EXPECT_EQ(Sequence().back(), "callback true");

  const auto kept = Core::Data();
  // Passing false keeps the service instances: Core::Data() still returns the same object, though
  // it is no longer initialized. A plain Deinitialize leaves that property null.
  Core::ShutDown(false, StopCallback());
  EXPECT_FALSE(Core::IsInitialized());
  EXPECT_FALSE(Core::IsShuttingDown());
  EXPECT_EQ(Core::Data(), kept);
  EXPECT_FALSE(kept->IsInitialized());
  // The next start replaces the kept instances and does not start them again.
  Core::Initialize();
  EXPECT_NE(Core::Data(), kept);
}

TEST_F(CoreTest, TheAutomaticStartAnswersALaterInitializeWithItsResult) {
  RegisterSystemServices();
  RegisterStandIn<LateAnswer, AsyncCoreService>();
  // The delay holds the automatic start open, so the Initialize below arrives in the middle of it.
  ServiceWorld::behaviours["Tests.LateAnswer"] = {Outcome::Succeed, 2};
  // Has to come before EnsureCreated, which reads this setting and begins the start.
  Configure(R"({"initializeCoreAutomatically":true})");

  Core::EnsureCreated();
  EXPECT_TRUE(Core::IsInitializing());
  // Joins the running start: the callback waits for its result, and "WillInitialize" is raised
  // only once.
  Core::Initialize(Callback());
  loop_.RunFrames(3);

  ASSERT_TRUE(Core::IsInitialized());
  const Strings sequence = Sequence();
  EXPECT_EQ(sequence.back(), "callback true");
  EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "WillInitialize"), 1);

  log_.Clear();
  // Once the start is over, a further call answers true straight away, since the framework is up,
  // but leaves a warning.
  Core::Initialize(Callback());
  EXPECT_EQ(Sequence().back(), "callback true");
  EXPECT_EQ(Warnings(), Strings{"Core is already initialized. Cannot initialize it again until it's deinitialized."});
}

TEST_F(CoreTest, AServiceThatNeverAnswersIsNamedWhileTheFramesGoOn) {
  RegisterStandIn<LateAnswer, AsyncCoreService>();
  ServiceWorld::behaviours["Tests.LateAnswer"] = {Outcome::Succeed, 0, true};
  // With steps of one second, twelve frames pass the ten-second mark of the warning. The two
  // seconds beyond it add no second warning.
  clock_.SetFrameStep(Engine::SecondsToDuration(1.0));

  Core::Initialize(Callback());
  loop_.RunFrames(12);

  // The warning does not end the wait; the start neither fails nor moves on, and no callback is
  // made.
  EXPECT_TRUE(Core::IsInitializing());
  EXPECT_EQ(Warnings(), Strings{"Service of type 'Tests.LateAnswer' has not finished its initialization after 10 "
                                "seconds; Core initialization keeps waiting for it."});
}

TEST_F(CoreTest, TheStartUpSceneIsLoadedDuringTheStartAndTheCoreSceneIsClearedByTheStop) {
  RegisterStandIn<LateAnswer, AsyncCoreService>();
  ServiceWorld::behaviours["Tests.LateAnswer"] = {Outcome::Succeed, 2};
  Configure(R"({"initializeCoreAutomatically":false,"coreInitScenePath":"Splash"})");

  Core::Initialize(Callback());
  // Loaded within Initialize, before any frame. The service's delay of two ticks keeps the start
  // open, so the scene can be seen here before it is unloaded.
  EXPECT_TRUE(scenes_.GetSceneByName("Splash").IsLoaded());
  const Engine::Scene core = Core::Scene();
  EXPECT_EQ(core.Name(), "Core");
  // An object of the test's own in the Core scene, so the root count of zero after the stop also
  // covers objects that the framework did not create.
  Engine::GameObject& kept = Engine::GameObject::Create("Kept by the framework");
  scenes_.MoveGameObjectToScene(kept, core);
  // Two frames for the service's answer, and two more that leave room for the start to finish and
  // the start-up scene to go.
  loop_.RunFrames(4);

  ASSERT_TRUE(Core::IsInitialized());
  EXPECT_FALSE(scenes_.GetSceneByName("Splash").IsValid());
  EXPECT_EQ(Core::Scene(), core);
  EXPECT_GT(core.RootCount(), 0);

  Core::Deinitialize();
  loop_.RunFrames(1);
  // Counted after one more frame, not directly after Deinitialize. The scene itself remains; only
  // its objects are gone.
  EXPECT_EQ(core.RootCount(), 0);

  scenes_.UnloadScene(core);
  // When its scene has been unloaded, Core provides another one. The two share the name "Core" but
  // compare unequal, so a stored handle must not be identified by name.
  EXPECT_NE(Core::Scene(), core);
  EXPECT_EQ(Core::Scene().Name(), "Core");
}

}  // namespace
}  // namespace Halvorn
