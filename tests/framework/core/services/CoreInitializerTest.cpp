// The start-up on its own, without scenes: implementation choice, order, requirement and cycle
// failures, the fatal and ignored rules, the stop order and the repairs of its edge cases.

#include "framework/core/services/CoreInitializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/config/Config.h"
#include "framework/core/json/Json.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceTypes.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInServices.h"

namespace Halvorn::Initialization {
namespace {

using Engine::Types;
using Testing::AsyncStandIn;
using Testing::Behaviour;
using Testing::Outcome;
using Testing::RegisterStandIn;
using Testing::ServiceWorld;
using Testing::Severity;
using Testing::SyncStandIn;
using Strings = std::vector<std::string>;

class IKeyed : public virtual ICoreService {};
class IOther : public virtual ICoreService {};

using KeyedDefault = SyncStandIn<"Tests.KeyedDefault", IKeyed>;
using KeyedOther = AsyncStandIn<"Tests.KeyedOther", IKeyed>;
using Alpha = SyncStandIn<"Tests.Alpha">;
using Beta = AsyncStandIn<"Tests.Beta">;
using Gamma = SyncStandIn<"Tests.Gamma", IOther>;
using Delta = AsyncStandIn<"Tests.Delta", IOther>;

// Keeps the callbacks it is given, so a test decides when the download and the stop end.
class RemoteHandler final : public IRemoteConfigHandler {
 public:
  // Static because the initializer creates the handler itself from the configured type name, and
  // the test only sees it as an IRemoteConfigHandler. The values stay until the next call of
  // Initialize or Deinitialize replaces them.
  static inline std::function<void()> downloaded;
  static inline std::function<void()> stopped;

  void Initialize(std::function<void()> callback) override {
    // The journal entry shows whether the initializer passed a callback at all: an empty function
    // means that the start does not wait for the download. The check has to come before the move
    // below, which leaves the parameter in an unspecified state.
    ServiceWorld::journal.push_back(callback ? "handler waited for" : "handler started");
    downloaded = std::move(callback);
  }
  // Only stores the callback, so the stop stays pending until the test calls `stopped` itself.
  void Deinitialize(std::function<void()> callback) override {
    ServiceWorld::journal.push_back("handler stop");
    stopped = std::move(callback);
  }
};

// Matches the nesting that Configure produces: "keyedType" inside "servicesConfig" inside
// "servicesFacade".
constexpr const char* kKeyPath = "servicesFacade/servicesConfig/keyedType";

// Has to run after SetUp, which empties the type registry. The interface itself carries the fatal
// flag, so it is not repeated on the implementations.
void RegisterKeyedInterface(std::string defaultType = "Tests.KeyedDefault") {
  Types::RegisterInterface<IKeyed>("Tests.IKeyed")
      .Implements<ICoreService>()
      .Attribute(ServiceTypeKeyAttribute(kKeyPath, std::move(defaultType)))
      .Attribute(ServiceInitializationConfigurationAttribute(true));
}

// The former name makes a configuration that still says Tests.OldKeyedOther resolve to KeyedOther.
void RegisterKeyedServices() {
  RegisterStandIn<KeyedDefault, CoreService, IKeyed>().Attribute(RequiredServicesAttribute());
  RegisterStandIn<KeyedOther, AsyncCoreService, IKeyed>()
      .Attribute(RequiredServicesAttribute())
      .FormerName("Tests.OldKeyedOther");
}

// Registry, journal and behaviours are global, so the fixture resets them around each test. The
// facade the initializer writes to consists of members of this fixture, which therefore has to
// outlive the initializer; the tests ensure this by keeping it in a local variable.
class CoreInitializerTest : public ::testing::Test {
 protected:
  // Also called by hand from test bodies that need an empty registry for their next case. It
  // leaves the fixture's own members alone, so those tests clear log_, results_ or keyed_
  // themselves where an old value would disturb the expectations.
  void SetUp() override {
    Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    Types::RegisterInterface<IOther>("Tests.IOther")
        .Implements<ICoreService>()
        .Attribute(ServiceIdentifyingTypeAttribute{});
    ServiceWorld::Reset();
  }
  void TearDown() override {
    Exceptions::ResetForTests();
    ServiceWorld::Reset();
  }

  // The configuration holds `servicesFacade` as given (a JSON object's text).
  void Configure(const std::string& servicesFacade) {
    // The argument is pasted in as raw text and so must be a complete JSON object: "{}" yields
    // {"diagnostics":{"throwExceptions":false},"servicesFacade":{}}.
    config_ =
        Testing::ConfigFromJson(R"({"diagnostics":{"throwExceptions":false},"servicesFacade":)" + servicesFacade + "}");
  }

  // Builds a facade whose property and setters end in the fixture's members, so a test sees what
  // the initializer publishes and what it clears again. The configuration and the clock are passed
  // as lambdas that read config_ and now_ when called, which is why a test can move now_ after the
  // initializer exists.
  std::unique_ptr<CoreInitializer> MakeInitializer() {
    CoreFacade facade;
    facade.className = "Core";
    facade.serviceProperties = {FacadeProperty::For(keyed_)};
    facade.setConfig = [this](const std::shared_ptr<Config::Config>& config) { facadeConfig_ = config; };
    facade.setRemoteConfigHandler = [this](const std::shared_ptr<IRemoteConfigHandler>& handler) {
      handler_ = handler;
    };
    return std::make_unique<CoreInitializer>(
        std::move(facade), [this] { return config_; }, [this] { return now_; });
  }

  // Starts and returns the results the callback received so far.
  std::vector<bool>& Start(CoreInitializer& initializer) {
    // Results accumulate over several starts of one test, and the returned reference is to the
    // live vector. If all services answer at once, the result is already in it when this returns;
    // otherwise it arrives during a later Tick.
    initializer.Initialize([this](bool result) { results_.push_back(result); });
    return results_;
  }

  Strings Errors() const { return Testing::MessagesOf(log_, Severity::Error); }
  Strings Warnings() const { return Testing::MessagesOf(log_, Severity::Warning); }

  Testing::LogCapture log_;
  std::shared_ptr<Config::Config> config_ = std::make_shared<Config::Config>();
  std::shared_ptr<Config::Config> facadeConfig_;
  std::shared_ptr<IKeyed> keyed_;
  std::shared_ptr<IRemoteConfigHandler> handler_;
  std::vector<bool> results_;
  // The clock handed to the initializer, in seconds; it moves only when a test assigns it.
  double now_ = 0;
};

TEST_F(CoreInitializerTest, ChoosesTheImplementationOfAKeyedInterfaceFromTheConfigurationOrItsDefault) {
  struct Case {
    const char* configured;  // null: the configuration names none
    const char* expected;    // null: no service is created
  };
  // The former name is followed to the present type: "Tests.OldKeyedOther" journals "start
  // Tests.KeyedOther". A name that is not registered does not fall back to the default; it leaves
  // the interface without a service.
  const Case cases[] = {
      {nullptr, "Tests.KeyedDefault"},
      {"", "Tests.KeyedDefault"},
      {"Tests.KeyedOther", "Tests.KeyedOther"},
      {"Tests.OldKeyedOther", "Tests.KeyedOther"},
      {"Tests.Missing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured ? c.configured : "(none)");
    // Google Test runs SetUp once per test, not once per case, so each round empties the registry
    // before it registers the same types again.
    SetUp();
    log_.Clear();
    results_.clear();
    // The case with the unknown type expects null here, so an instance from the round before must
    // not linger.
    keyed_.reset();
    RegisterKeyedInterface();
    RegisterKeyedServices();
    Configure(c.configured ? std::string(R"({"servicesConfig":{"keyedType":")") + c.configured + R"("}})" : "{}");
    auto initializer = MakeInitializer();

    EXPECT_EQ(Start(*initializer), std::vector<bool>{true});
    // The initializer, the facade and the loader must share one configuration object; the
    // comparison is of pointers, not of contents.
    EXPECT_EQ(initializer->Config(), config_);
    EXPECT_EQ(facadeConfig_, config_);
    // The section is the configuration's live node, so patches reach it.
    EXPECT_EQ(config_->GetDeserializedPropertyTree<ServicesFacadeConfig>(ServicesFacadeConfig::ConfigKey),
              initializer->ServicesFacadeConfig());
    if (c.expected) {
      EXPECT_EQ(ServiceWorld::journal, Strings{std::string("start ") + c.expected});
      ASSERT_NE(keyed_, nullptr);
      // keyed_ only has the interface type, so the runtime name is needed to tell which
      // implementation was chosen.
      EXPECT_EQ(RuntimeTypeName(*keyed_), c.expected);
      EXPECT_EQ(initializer->GetService<IKeyed>(), keyed_);
      EXPECT_TRUE(Errors().empty());
    } else {
      // The start still reports true although the interface is registered as fatal: a service that
      // was never created cannot fail its initialization, so the mistake shows only in the log.
      EXPECT_TRUE(ServiceWorld::journal.empty());
      EXPECT_EQ(keyed_, nullptr);
      EXPECT_EQ(Errors(), Strings{"The reflected type Tests.Missing was not found in Assembly. This might have "
                                  "happened because of namespace change. Please verify your 'Services Facade Config'"});
    }
  }
}

TEST_F(CoreInitializerTest, StartsOneServiceAfterAnotherAndWaitsForAsynchronousAnswers) {
  RegisterKeyedInterface();
  RegisterKeyedServices();
  // Beta names the interface and not an implementation, so the order holds whichever type the
  // configuration selects. Together with Alpha's attribute this gives the chain IKeyed, Beta,
  // Alpha.
  RegisterStandIn<Beta, AsyncCoreService>().Attribute(InitializeAfterServicesAttribute({"Tests.IKeyed"}));
  RegisterStandIn<Alpha, CoreService>().Attribute(InitializeAfterServicesAttribute({"Tests.Beta"}));
  // The number is how many Ticks pass before the service answers: two for KeyedOther, then one for
  // Beta.
  ServiceWorld::behaviours["Tests.KeyedOther"] = {Outcome::Succeed, 2};
  ServiceWorld::behaviours["Tests.Beta"] = {Outcome::Succeed, 1};
  Configure(R"({"servicesConfig":{"keyedType":"Tests.KeyedOther"}})");
  auto initializer = MakeInitializer();

  Start(*initializer);
  EXPECT_TRUE(initializer->IsInitializing());
  EXPECT_EQ(ServiceWorld::journal, Strings{"start Tests.KeyedOther"});
  // First of KeyedOther's two ticks: nothing has been answered, so Beta must not have started.
  ServiceWorld::Tick();
  EXPECT_EQ(ServiceWorld::journal, Strings{"start Tests.KeyedOther"});
  // KeyedOther answers and Beta starts within this same Tick, but Beta's own wait begins only with
  // the next one, so there is no result yet.
  ServiceWorld::Tick();
  EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.KeyedOther", "start Tests.Beta"}));
  EXPECT_TRUE(results_.empty());
  // Beta answers, and Alpha, being synchronous, starts and finishes in the same call, so the
  // result arrives without a further Tick.
  ServiceWorld::Tick();
  EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.KeyedOther", "start Tests.Beta", "start Tests.Alpha"}));
  EXPECT_EQ(results_, std::vector<bool>{true});
  EXPECT_TRUE(initializer->IsInitialized());
  EXPECT_FALSE(initializer->IsInitializing());
  // Each service gives two lines: the first names the type it is registered for, the interface in
  // the case of IKeyed, and the second names the concrete implementation.
  EXPECT_EQ(Testing::MessagesOf(log_, Severity::Info),
            (Strings{"Will initialize service async: Tests.IKeyed", "Initialize service of type 'Tests.KeyedOther'",
                     "Will initialize service async: Tests.Beta", "Initialize service of type 'Tests.Beta'",
                     "Will initialize service synch: Tests.Alpha", "Initialize service of type 'Tests.Alpha'",
                     "'Core' initialization finished with success."}));
}

// The start's result is false only if the service is fatal and its name is not in the ignored
// list. Whether the failure was an answer of false or an exception changes the log but not the
// result.
TEST_F(CoreInitializerTest, AFailedServiceFailsTheStartOnlyWhenFatalAndNotIgnored) {
  using SyncFailing = SyncStandIn<"Tests.Failing">;
  using AsyncFailing = AsyncStandIn<"Tests.Failing">;
  struct Case {
    const char* title;
    bool async;
    Outcome outcome;
    bool fatal;
    bool ignored;
    bool expected;
  };
  const Case cases[] = {
      {"asynchronous false, not fatal", true, Outcome::Fail, false, false, true},
      {"asynchronous false, fatal", true, Outcome::Fail, true, false, false},
      {"asynchronous false, fatal but ignored", true, Outcome::Fail, true, true, true},
      {"asynchronous exception, fatal", true, Outcome::Throw, true, false, false},
      {"synchronous exception, not fatal", false, Outcome::Throw, false, false, true},
      {"synchronous exception, fatal", false, Outcome::Throw, true, false, false},
      {"synchronous exception, fatal but ignored", false, Outcome::Throw, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    log_.Clear();
    results_.clear();
    const ServiceInitializationConfigurationAttribute fatal(c.fatal);
    if (c.async)
      RegisterStandIn<AsyncFailing, AsyncCoreService>().Attribute(fatal);
    else
      RegisterStandIn<SyncFailing, CoreService>().Attribute(fatal);
    // Alpha is ordered behind the failing service, so its entry in the journal proves that the
    // start went on past the failure, and its absence that the start ended there.
    RegisterStandIn<Alpha, CoreService>().Attribute(InitializeAfterServicesAttribute({"Tests.Failing"}));
    // No delay is given, so the outcome is known before Start returns and the loop needs no Tick.
    ServiceWorld::behaviours["Tests.Failing"] = {c.outcome};
    Configure(c.ignored ? R"({"ignoredInitializationFailureTypes":["Tests.Failing"]})" : "{}");
    auto initializer = MakeInitializer();

    EXPECT_EQ(Start(*initializer), std::vector<bool>{c.expected});
    EXPECT_EQ(initializer->IsInitialized(), c.expected);
    EXPECT_FALSE(initializer->IsInitializing());
    Strings expectedErrors;
    // An exception is logged even if the failure is then tolerated, whereas a tolerated answer of
    // false leaves no error at all. For a fatal exception this line comes before the one about the
    // failed start.
    if (c.outcome == Outcome::Throw)
      expectedErrors.push_back("Service of type 'Tests.Failing' threw an exception while initializing: no luck");
    if (c.expected) {
      EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.Failing", "start Tests.Alpha"}));
    } else {
      EXPECT_EQ(ServiceWorld::journal, Strings{"start Tests.Failing"});
      expectedErrors.push_back("Core initialization failed. Service that failed to initialize is 'Tests.Failing'");
    }
    EXPECT_EQ(Errors(), expectedErrors);
  }
}

TEST_F(CoreInitializerTest, AFailedStartStopsTheStartedServicesInReverseOrderAndClearsTheFacade) {
  using Failing = AsyncStandIn<"Tests.Failing">;
  // The registrations form the chain IKeyed, Beta, Failing, so two services are already running
  // when the fatal one answers.
  RegisterKeyedInterface();
  RegisterKeyedServices();
  RegisterStandIn<Beta, AsyncCoreService>().Attribute(InitializeAfterServicesAttribute({"Tests.IKeyed"}));
  RegisterStandIn<Failing, AsyncCoreService>()
      .Attribute(ServiceInitializationConfigurationAttribute(true))
      .Attribute(InitializeAfterServicesAttribute({"Tests.Beta"}));
  // The delay of one Tick lets the test look at the facade between the start of the services and
  // the failure.
  ServiceWorld::behaviours["Tests.Failing"] = {Outcome::Fail, 1};
  Configure("{}");
  auto initializer = MakeInitializer();

  Start(*initializer);
  // The facade's property is filled while the start is still running, not only after it has
  // succeeded.
  EXPECT_NE(keyed_, nullptr);
  ServiceWorld::Tick();

  EXPECT_EQ(results_, std::vector<bool>{false});
  // Tests.Failing has no stop entry: only services that finished their initialization are stopped,
  // the last started first.
  EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.KeyedDefault", "start Tests.Beta", "start Tests.Failing",
                                            "stop Tests.Beta", "stop Tests.KeyedDefault"}));
  EXPECT_EQ(keyed_, nullptr);
  // Lookups by interface, by concrete type and by common base must all come back empty, or a
  // caller could still reach a stopped service.
  EXPECT_EQ(initializer->GetService<IKeyed>(), nullptr);
  EXPECT_EQ(initializer->GetService<Beta>(), nullptr);
  EXPECT_EQ(initializer->GetService<ICoreService>(), nullptr);
  EXPECT_FALSE(initializer->IsInitialized());
  EXPECT_FALSE(initializer->IsInitializing());

  // The failed start left things so that a new one is accepted and builds everything again.
  ServiceWorld::behaviours.clear();
  ServiceWorld::journal.clear();
  // The first entry is the earlier failure, since results_ is not cleared. With the behaviours
  // gone, Failing succeeds at once and no Tick is needed.
  EXPECT_EQ(Start(*initializer), (std::vector<bool>{false, true}));
  EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.KeyedDefault", "start Tests.Beta", "start Tests.Failing"}));
}

// A cycle is found while the order is worked out, before any service starts, so the journal stays
// empty. In the second case the path is Alpha, Beta, Alpha, and the item named is Alpha, where it
// closes.
TEST_F(CoreInitializerTest, ADependencyCycleFailsTheStartWithItsMessage) {
  struct Case {
    const char* title;
    Strings alphaRequires;
    Strings betaRequires;
    const char* cycleItem;
  };
  const Case cases[] = {
      {"a service requiring itself", {"Tests.Alpha"}, {}, "TypeCoreServiceInitializer - Tests.Alpha"},
      {"two services requiring each other",
       {"Tests.Beta"},
       {"Tests.Alpha"},
       "TypeCoreServiceInitializer - Tests.Alpha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    log_.Clear();
    results_.clear();
    RegisterStandIn<Alpha, CoreService>().Attribute(RequiredServicesAttribute(c.alphaRequires));
    RegisterStandIn<Beta, AsyncCoreService>().Attribute(RequiredServicesAttribute(c.betaRequires));
    auto initializer = MakeInitializer();

    EXPECT_EQ(Start(*initializer), std::vector<bool>{false});
    EXPECT_TRUE(ServiceWorld::journal.empty());
    EXPECT_FALSE(initializer->IsInitializing());
    // Of the two closing quotes, the first ends the item's name and the second ends the inner
    // exception's message.
    EXPECT_EQ(Errors(), Strings{std::string("Core initialization failed. Cyclic dependency between services found. "
                                            "Details can be found in inner exception:\n'Cyclic dependency found on "
                                            "item '") +
                                c.cycleItem + "''"});
  }
}

// All faults of a service's requirements are collected into one message. Tests.IOther is redundant
// because Gamma and Delta both implement it, Tests.Nowhere is not registered, and Tests.IKeyed is
// a known interface for which this test registers no implementation.
TEST_F(CoreInitializerTest, UnmetRequirementsFailTheStartWithTheRequirementMessage) {
  RegisterStandIn<Gamma, CoreService, IOther>().Attribute(RequiredServicesAttribute());
  RegisterStandIn<Delta, AsyncCoreService, IOther>().Attribute(RequiredServicesAttribute());
  RegisterStandIn<Alpha, CoreService>().Attribute(
      RequiredServicesAttribute({"Tests.IOther", "Tests.Nowhere", "Tests.IKeyed"}));
  RegisterKeyedInterface("");
  auto initializer = MakeInitializer();

  EXPECT_EQ(Start(*initializer), std::vector<bool>{false});
  EXPECT_TRUE(ServiceWorld::journal.empty());
  // The list of redundant implementations ends in a comma and a space before the line break; the
  // comparison is exact, so they belong to the expected text.
  EXPECT_EQ(Errors(), Strings{"Cannot Initialize Core. Services required by 'Tests.Alpha' are not set up correctly.\n"
                              "Missing required services: 'Tests.Nowhere', 'Tests.IKeyed'.\n"
                              "Redundant implementations found of required service types:\n"
                              "'Tests.IOther': 'Tests.Gamma', 'Tests.Delta', \n"
                              "Check Service Facade Config Node, install missing services or remove redundant "
                              "implementations of services."});

  // Requirements met: both implementations of an interface start, GetService gives the first.
  SetUp();
  // The second half expects exactly one result, so the failure recorded above has to go.
  results_.clear();
  RegisterStandIn<Gamma, CoreService, IOther>().Attribute(RequiredServicesAttribute());
  RegisterStandIn<Delta, AsyncCoreService, IOther>().Attribute(RequiredServicesAttribute());
  // Requiring the concrete Tests.Delta is unambiguous, so two implementations of IOther are
  // accepted here; they were redundant above only because Alpha required the interface.
  RegisterStandIn<Alpha, CoreService>().Attribute(RequiredServicesAttribute({"Tests.Delta"}));
  initializer = MakeInitializer();
  // Services are created by the start, not by constructing the initializer, so a lookup before it
  // finds nothing.
  EXPECT_EQ(initializer->GetService<IOther>(), nullptr);
  EXPECT_EQ(Start(*initializer), std::vector<bool>{true});
  EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.Gamma", "start Tests.Delta", "start Tests.Alpha"}));
  EXPECT_EQ(RuntimeTypeName(*initializer->GetService<IOther>()), "Tests.Gamma");
  EXPECT_EQ(RuntimeTypeName(*initializer->GetService<Delta>()), "Tests.Delta");
  // A lookup gives the first started service that has the requested type. Gamma started earlier
  // but is synchronous, so Delta is the first match.
  EXPECT_EQ(RuntimeTypeName(*initializer->GetService<IAsyncCoreService>()), "Tests.Delta");
  EXPECT_EQ(initializer->GetService<IKeyed>(), nullptr);
}

// Tests.Gamma is a registered service but not an IKeyed. It still starts once in its own right, as
// an IOther, while the keyed interface stays empty: KeyedDefault does not step in, and the start
// succeeds despite the error.
TEST_F(CoreInitializerTest, AConfiguredImplementationOfTheWrongTypeIsLeftOutWithAnError) {
  RegisterKeyedInterface();
  RegisterKeyedServices();
  RegisterStandIn<Gamma, CoreService, IOther>().Attribute(RequiredServicesAttribute());
  Configure(R"({"servicesConfig":{"keyedType":"Tests.Gamma"}})");
  auto initializer = MakeInitializer();

  EXPECT_EQ(Start(*initializer), std::vector<bool>{true});
  EXPECT_EQ(keyed_, nullptr);
  EXPECT_EQ(ServiceWorld::journal, Strings{"start Tests.Gamma"});
  EXPECT_EQ(Errors(),
            Strings{"'Tests.Gamma' is not an implementation of 'Tests.IKeyed'. Invalid 'Services Facade Config'."});
}

TEST_F(CoreInitializerTest, TheRemoteConfigurationHandlerCanHoldTheStartAndStopsLast) {
  Types::Register<RemoteHandler>("Tests.RemoteHandler").Implements<IRemoteConfigHandler>();
  RegisterStandIn<Alpha, CoreService>();
  // The registrations serve both rounds, so only the journal and the results are cleared instead
  // of calling SetUp again.
  for (bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "waiting for the download" : "not waiting");
    ServiceWorld::Reset();
    results_.clear();
    Configure(std::string(R"({"remoteConfigHandlerTypeName":"Tests.RemoteHandler","waitForRemoteConfig":)") +
              (wait ? "true" : "false") + "}");
    auto initializer = MakeInitializer();

    Start(*initializer);
    ASSERT_NE(handler_, nullptr);
    // Without waiting, the stored `downloaded` is an empty function, and calling it would throw
    // std::bad_function_call, so the calls belong to the waiting round alone.
    if (wait) {
      EXPECT_EQ(ServiceWorld::journal, Strings{"handler waited for"});
      EXPECT_TRUE(initializer->IsInitializing());
      RemoteHandler::downloaded();
      RemoteHandler::downloaded();  // a second answer starts nothing more
    }
    EXPECT_EQ(results_, std::vector<bool>{true});
    EXPECT_EQ(ServiceWorld::journal, (Strings{wait ? "handler waited for" : "handler started", "start Tests.Alpha"}));

    initializer->Deinitialize([] { ServiceWorld::journal.push_back("stopped"); });
    // Alpha has already stopped by now, but the handler has not answered, so the facade must keep
    // it and the callback of Deinitialize must not have run.
    EXPECT_NE(handler_, nullptr);
    RemoteHandler::stopped();
    EXPECT_EQ(handler_, nullptr);
    // The handler goes last, after the services, and "stopped" is journalled only once the
    // handler's own callback has been called.
    EXPECT_EQ(ServiceWorld::journal, (Strings{wait ? "handler waited for" : "handler started", "start Tests.Alpha",
                                              "stop Tests.Alpha", "handler stop", "stopped"}));
  }
}

TEST_F(CoreInitializerTest, AStartWithoutConfigurationFails) {
  RegisterStandIn<Alpha, CoreService>();
  // The loader lambda returns this member, so the initializer is handed a null configuration.
  config_ = nullptr;
  auto initializer = MakeInitializer();

  EXPECT_EQ(Start(*initializer), std::vector<bool>{false});
  EXPECT_TRUE(ServiceWorld::journal.empty());
  // The start fails before anything is published: the facade has received no configuration and no
  // service has run.
  EXPECT_EQ(facadeConfig_, nullptr);
  EXPECT_EQ(Errors(), Strings{"Core cannot be initialized without its configuration."});
}

TEST_F(CoreInitializerTest, InitializeWhileStartedAnswersTrueAndWhileStartingWaitsForTheResult) {
  RegisterStandIn<Beta, AsyncCoreService>();
  ServiceWorld::behaviours["Tests.Beta"] = {Outcome::Succeed, 1};
  auto initializer = MakeInitializer();

  Start(*initializer);
  // A second call during the start is not dropped. It logs the warning, and its callback is kept
  // and answered together with the first, so a single Tick yields two results.
  Start(*initializer);
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(Warnings(), Strings{"Core is in process of initialization. Cannot Initialize it again until current "
                                "initialization process fails or until it's deinitialized."});
  ServiceWorld::Tick();
  EXPECT_EQ(results_, (std::vector<bool>{true, true}));

  log_.Clear();
  // Once started, the call is answered at once with true; the journal below still holds a single
  // start of Beta.
  EXPECT_EQ(Start(*initializer), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Warnings(), Strings{"Core is already initialized. Cannot initialize it again until it's deinitialized."});
  EXPECT_EQ(ServiceWorld::journal, Strings{"start Tests.Beta"});
}

// All four services answer during their own start. If each answer started the next service
// directly, the calls would nest one level per service; a deepest value of 1 shows that every
// start returns before the next begins. Without ordering attributes the services start in the
// order of registration.
TEST_F(CoreInitializerTest, ServicesAnsweringInsideTheirOwnStartDoNotNestTheStarts) {
  using S1 = AsyncStandIn<"Tests.S1">;
  using S2 = AsyncStandIn<"Tests.S2">;
  using S3 = SyncStandIn<"Tests.S3">;
  using S4 = AsyncStandIn<"Tests.S4">;
  RegisterStandIn<S1, AsyncCoreService>();
  RegisterStandIn<S2, AsyncCoreService>();
  RegisterStandIn<S3, CoreService>();
  RegisterStandIn<S4, AsyncCoreService>();
  auto initializer = MakeInitializer();

  EXPECT_EQ(Start(*initializer), std::vector<bool>{true});
  EXPECT_EQ(ServiceWorld::journal, (Strings{"start Tests.S1", "start Tests.S2", "start Tests.S3", "start Tests.S4"}));
  EXPECT_EQ(ServiceWorld::deepest, 1);
}

TEST_F(CoreInitializerTest, AServiceThatKeepsTheStartWaitingIsNamedOnceAfterTenSeconds) {
  RegisterStandIn<Beta, AsyncCoreService>();
  // The third value withholds Beta's answer, so the start stays open however far the clock moves.
  ServiceWorld::behaviours["Tests.Beta"] = {Outcome::Succeed, 0, true};
  // Starting at 5 and not at 0 shows that the time is counted from the service's start: at 14.9
  // only 9.9 seconds have passed, at 15 exactly 10, which is enough for the warning. At 40 it is
  // not repeated.
  now_ = 5;
  auto initializer = MakeInitializer();
  Start(*initializer);

  now_ = 14.9;
  initializer->Update();
  EXPECT_TRUE(Warnings().empty());
  now_ = 15;
  initializer->Update();
  now_ = 40;
  initializer->Update();
  EXPECT_EQ(Warnings(), Strings{"Service of type 'Tests.Beta' has not finished its initialization after 10 seconds; "
                                "Core initialization keeps waiting for it."});
  // The warning only informs; the start is neither failed nor abandoned.
  EXPECT_TRUE(initializer->IsInitializing());
  EXPECT_TRUE(results_.empty());
}

TEST_F(CoreInitializerTest, StopsInReverseOrderAndAStartAfterwardsBuildsNewInstances) {
  RegisterKeyedInterface();
  RegisterKeyedServices();
  RegisterStandIn<Beta, AsyncCoreService>().Attribute(InitializeAfterServicesAttribute({"Tests.IKeyed"}));
  RegisterStandIn<Alpha, CoreService>().Attribute(InitializeAfterServicesAttribute({"Tests.Beta"}));
  auto initializer = MakeInitializer();
  int stopped = 0;

  // Stopping before any start only warns, but still calls the callback, so a caller waiting for
  // the stop is not left hanging.
  initializer->Deinitialize([&] { ++stopped; });
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(Warnings(), Strings{"Cannot start deinitialization process until Core is initialized."});

  Start(*initializer);
  // Keeping these pointers holds the old instances alive, so the new ones cannot be allocated at
  // the same addresses and the comparisons at the end are meaningful.
  const std::shared_ptr<IKeyed> first = keyed_;
  const std::shared_ptr<Beta> firstBeta = initializer->GetService<Beta>();
  ServiceWorld::journal.clear();
  initializer->Deinitialize([&] { ++stopped; });
  EXPECT_EQ(stopped, 2);
  // Exactly the reverse of the order KeyedDefault, Beta, Alpha that the attributes impose on the
  // start.
  EXPECT_EQ(ServiceWorld::journal, (Strings{"stop Tests.Alpha", "stop Tests.Beta", "stop Tests.KeyedDefault"}));
  EXPECT_FALSE(initializer->IsInitialized());
  EXPECT_FALSE(initializer->IsDeinitializing());
  EXPECT_EQ(keyed_, nullptr);
  EXPECT_EQ(initializer->GetService<Beta>(), nullptr);
  EXPECT_EQ(initializer->Config(), nullptr);

  EXPECT_EQ(Start(*initializer), (std::vector<bool>{true, true}));
  ASSERT_NE(keyed_, nullptr);
  EXPECT_NE(keyed_, first);
  EXPECT_NE(initializer->GetService<Beta>(), firstBeta);
  EXPECT_TRUE(keyed_->IsInitialized());
}

}  // namespace
}  // namespace Halvorn::Initialization
