// The framework facade as the publisher layer and the game use it: its start and its answer, the
// lifecycle events they subscribe to, and the services they look up on every use.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "framework/core/services/IFirebaseInAppMessagingService.h"
#include "framework/core/services/IFirebaseMessagingService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/crosspromo/service/CrossPromoService.h"
#include "framework/privacy/service/ConsentService.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"
#include "tests/support/StandInServices.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Testing::AsyncStandIn;
using Halvorn::Testing::Outcome;
using Halvorn::Testing::RegisterStandIn;
using Halvorn::Testing::ServiceWorld;
using Strings = std::vector<std::string>;

using FatalService = AsyncStandIn<"Contracts.FatalService">;
using Crashlytics = AsyncStandIn<"Contracts.Crashlytics", Halvorn::Native::IFirebaseCrashlyticsService>;
using Messaging = AsyncStandIn<"Contracts.Messaging", Halvorn::Native::IFirebaseMessagingService>;
using InAppMessaging = AsyncStandIn<"Contracts.InAppMessaging", Halvorn::Native::IFirebaseInAppMessagingService>;

class CoreContract : public FrameworkContractTest, public ::testing::WithParamInterface<ContractRow<CoreContract>> {
 public:
  CoreContract() { ServiceWorld::Reset(); }
  ~CoreContract() override { ServiceWorld::Reset(); }

  // Starts the framework with a callback that records its answers; runs frames until it answers.
  void Initialize(Strings& seen) {
    // The callback holds the list by reference, so the list must stay alive until the answer has
    // come. Both texts start with "callback", which is the mark Answered looks for.
    Core::Initialize([&seen](bool ok) { seen.push_back(ok ? "callback true" : "callback false"); });
    // An answer given inside Core::Initialize runs no frame at all, and a late one gets at most
    // 20. When none comes the helper reports nothing itself; the row sees it because its
    // comparison of the list fails.
    for (int i = 0; i < 20 && !Answered(seen); ++i) frames_.Run();
  }
  static bool Answered(const Strings& seen) {
    // Lifecycle handlers write into the same list, so only the prefix counts: "succeeded,
    // initialized true" does not end the wait, "callback true" does.
    return std::find_if(seen.begin(), seen.end(), [](const std::string& s) { return s.starts_with("callback"); }) !=
           seen.end();
  }
  // A service that fails its start and that the configuration marks as one the framework needs.
  static void AddFatalService() {
    // Must run before the start that is meant to fail, because that start has to find the
    // registration and the behaviour in place.
    RegisterStandIn<FatalService, Halvorn::AsyncCoreService>().Attribute(
        Halvorn::ServiceInitializationConfigurationAttribute(true));
    ServiceWorld::behaviours[FatalService::FullName()] = {Outcome::Fail, 0};
  }

  // The events of a start in order, with IsInitialized as each handler saw it.
  Engine::ScopedConnection RecordLifecycle(Strings& seen) {
    // One connection goes back to the caller, who has to keep it in a local for as long as the
    // event should be recorded. The other two stay in the fixture. Call this before Initialize, or
    // the first event is missed.
    Engine::ScopedConnection will = Core::WillInitialize.Connect([&seen] {
      seen.push_back(std::string("will initialize, initialized ") + (Core::IsInitialized() ? "true" : "false"));
    });
    succeeded_ = Core::InitializationSucceeded.Connect([&seen] {
      seen.push_back(std::string("succeeded, initialized ") + (Core::IsInitialized() ? "true" : "false"));
    });
    failed_ = Core::InitializationFailed.Connect(
        [&seen] { seen.push_back(std::string("failed, initialized ") + (Core::IsInitialized() ? "true" : "false")); });
    return will;
  }

  // These are held here because RecordLifecycle can return only one connection.
  Engine::ScopedConnection succeeded_;
  Engine::ScopedConnection failed_;
};

template <class A, class B>
bool Same(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) {
  // An interface pointer and a class pointer to one object may hold different addresses, so both
  // are cast to the start of the complete object before they are compared. This needs polymorphic
  // types. Two empty pointers do not count as the same, so a true result also proves that both
  // lookups found something.
  return a && b && dynamic_cast<const void*>(a.get()) == dynamic_cast<const void*>(b.get());
}

// A row is a test name and the function that walks the fixture through one contract. The order of
// the rows carries no meaning, as no row relies on what another one did.
const std::vector<ContractRow<CoreContract>> kCoreRows = {
    {"InitializeRaisesSucceededThenCallsBackTrue",
     [](CoreContract& t) {
       Strings seen;
       const Engine::ScopedConnection recording = t.RecordLifecycle(seen);
       EXPECT_FALSE(Core::IsInitialized());
       t.Initialize(seen);
       // The flag turns true between the first two events, so a succeeded handler already sees a
       // started framework, and the caller's callback comes after the handlers.
       EXPECT_EQ(seen, (Strings{"will initialize, initialized false", "succeeded, initialized true", "callback true"}));
       EXPECT_TRUE(Core::IsInitialized());
     }},
    {"InitializeWhileStartedStartsNothingAgain",
     // The callback's answer here is the framework's own choice (see the report): at most one call,
     // never a failure, and no second start.
     [](CoreContract& t) {
       ASSERT_TRUE(t.Start());
       // These pointers are taken before the second call so that the comparison at the end can
       // tell the running services from rebuilt ones.
       const auto data = Core::Data();
       const auto consent = Core::GetService<Halvorn::Privacy::IConsentService>();
       Strings seen;
       // Connected only after the first start has finished, so an entry in the list can come only
       // from a second one.
       const Engine::ScopedConnection recording = t.RecordLifecycle(seen);
       int answers = 0;
       Core::Initialize([&](bool ok) {
         ++answers;
         EXPECT_TRUE(ok);
       });
       // Five frames give a late answer or an unwanted second start the time to show up.
       t.frames_.Run(5);
       EXPECT_LE(answers, 1);
       EXPECT_TRUE(seen.empty()) << "no second start: " << ::testing::PrintToString(seen);
       EXPECT_EQ(Core::Data(), data);
       EXPECT_EQ(Core::GetService<Halvorn::Privacy::IConsentService>(), consent);
     }},
    {"InitializeFailsWhenAServiceItNeedsFails",
     [](CoreContract& t) {
       CoreContract::AddFatalService();
       Strings seen;
       const Engine::ScopedConnection recording = t.RecordLifecycle(seen);
       t.Initialize(seen);
       // The failed event takes the place of the succeeded one and also comes before the callback.
       // The flag never turns true on this path, not even inside the handler.
       EXPECT_EQ(seen, (Strings{"will initialize, initialized false", "failed, initialized false", "callback false"}));
       EXPECT_FALSE(Core::IsInitialized());
       // Nothing of the failed start is handed out: callers that look a service up get nothing.
       EXPECT_EQ(Core::Data(), nullptr);
       EXPECT_EQ(Core::Localization(), nullptr);
       EXPECT_EQ(Core::Assets(), nullptr);
       // Consent is asked for by interface and by class, as callers use both forms and neither may
       // reach a service of the failed start.
       EXPECT_EQ(Core::GetService<Halvorn::Privacy::IConsentService>(), nullptr);
       EXPECT_EQ(Core::GetService<Halvorn::Privacy::ConsentService>(), nullptr);
       EXPECT_EQ(Core::GetService<Halvorn::CrossPromo::CrossPromoService>(), nullptr);

       // The same process starts again once the service starts.
       ServiceWorld::behaviours[FatalService::FullName()] = {Outcome::Succeed, 0};
       // Only the list is emptied. The connections from above still stand, so the same handlers
       // record the second attempt.
       seen.clear();
       t.Initialize(seen);
       EXPECT_EQ(seen, (Strings{"will initialize, initialized false", "succeeded, initialized true", "callback true"}));
       EXPECT_NE(Core::GetService<Halvorn::Privacy::IConsentService>(), nullptr);
     }},
    {"InitializationSucceededHandlerMayRemoveItself",
     [](CoreContract& t) {
       Strings seen;
       // Declared before it is connected so that the handler can capture it by reference and find
       // the finished connection in it when the event is raised.
       Engine::Connection once;
       once = Core::InitializationSucceeded.Connect([&] {
         seen.push_back("once");
         once.Disconnect();
       });
       // Connected after the handler that removes itself. If a removal during the raise disturbed
       // the walk over the handlers, this one could be skipped in the first start.
       const Engine::ScopedConnection always = Core::InitializationSucceeded.Connect([&] { seen.push_back("always"); });
       ASSERT_TRUE(t.Start());
       t.Stop();
       ASSERT_TRUE(t.Start());
       // The first start gives "once" and "always", the second only "always", which makes three
       // entries.
       EXPECT_EQ(seen, (Strings{"once", "always", "always"}));
     }},
    {"WillDeinitializeComesWhileTheServicesStillRun",
     [](CoreContract& t) {
       ASSERT_TRUE(t.Start());
       Strings seen;
       // The lookups are made inside the handler, because the contract is about what callers can
       // still reach at that moment. The consent pointer is local to the handler and is let go
       // when it returns.
       const Engine::ScopedConnection will = Core::WillDeinitialize.Connect([&] {
         const auto consent = Core::GetService<Halvorn::Privacy::IConsentService>();
         seen.push_back(std::string("will deinitialize, data running ") +
                        (Core::Data() && Core::Data()->IsInitialized() ? "true" : "false") + ", consent running " +
                        (consent && consent->IsInitialized() ? "true" : "false"));
       });
       t.Stop();
       EXPECT_EQ(seen, (Strings{"will deinitialize, data running true, consent running true"}));
       EXPECT_FALSE(Core::IsInitialized());
       // After the stop the lookups are empty again, as they were before the start.
       EXPECT_EQ(Core::Data(), nullptr);
       EXPECT_EQ(Core::GetService<Halvorn::Privacy::IConsentService>(), nullptr);
     }},
    {"TypedServicesAreEmptyUntilStartedThenTheRunningOnes",
     [](CoreContract& t) {
       EXPECT_EQ(Core::Data(), nullptr);
       EXPECT_EQ(Core::Localization(), nullptr);
       EXPECT_EQ(Core::Assets(), nullptr);
       ASSERT_TRUE(t.Start());
       ASSERT_NE(Core::Data(), nullptr);
       ASSERT_NE(Core::Localization(), nullptr);
       ASSERT_NE(Core::Assets(), nullptr);
       EXPECT_TRUE(Core::Data()->IsInitialized());
       EXPECT_TRUE(Core::Localization()->IsInitialized());
       EXPECT_TRUE(Core::Assets()->IsInitialized());
       // The typed accessor and the lookup by interface must lead to one object. Being equal in
       // kind is not enough, since callers mix both ways.
       EXPECT_TRUE(Same(Core::Data(), Core::GetService<Halvorn::Data::IDataService>()));
       EXPECT_TRUE(Same(Core::Localization(), Core::GetService<Halvorn::Localization::ILocalizationService>()));
       EXPECT_TRUE(Same(Core::Assets(), Core::GetService<Halvorn::Assets::IAssetsService>()));
     }},
    {"LocaleIsTheLocalizationServiceAndCreatesNothing",
     [](CoreContract& t) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
       // Asked before the start on purpose: an accessor that made a service on demand would return
       // one here. The name is deprecated, hence the silenced warning around these lines.
       EXPECT_EQ(Core::Locale(), nullptr);
       ASSERT_TRUE(t.Start());
       EXPECT_NE(Core::Locale(), nullptr);
       EXPECT_EQ(Core::Locale(), Core::Localization());
#pragma GCC diagnostic pop
     }},
    {"GetServiceFindsConsentByInterfaceAndClassAndCrossPromotion",
     [](CoreContract& t) {
       EXPECT_EQ(Core::GetService<Halvorn::Privacy::IConsentService>(), nullptr);
       ASSERT_TRUE(t.Start());
       const auto byInterface = Core::GetService<Halvorn::Privacy::IConsentService>();
       const auto byClass = Core::GetService<Halvorn::Privacy::ConsentService>();
       const auto crossPromo = Core::GetService<Halvorn::CrossPromo::CrossPromoService>();
       EXPECT_TRUE(Same(byInterface, byClass));
       ASSERT_NE(crossPromo, nullptr);
       EXPECT_TRUE(byInterface->IsInitialized());
       EXPECT_TRUE(crossPromo->IsInitialized());
       // Callers ask again on every use: a restart hands out new, running services.
       t.Stop();
       ASSERT_TRUE(t.Start());
       // The old pointers are still held here, so the old objects are alive and their addresses
       // cannot be reused. Different addresses therefore prove new objects.
       EXPECT_NE(Core::GetService<Halvorn::Privacy::IConsentService>(), byInterface);
       EXPECT_NE(Core::GetService<Halvorn::CrossPromo::CrossPromoService>(), crossPromo);
       EXPECT_TRUE(Core::GetService<Halvorn::CrossPromo::CrossPromoService>()->IsInitialized());
     }},
    {"GetServiceHandsOutTheNativeBridgeServicesRegisteredForTheirInterfaces",
     [](CoreContract& t) {
       ASSERT_TRUE(t.Start());
       // Without a registration for the interface the lookup gives an empty pointer, and the start
       // succeeds all the same.
       EXPECT_EQ(Core::GetService<Halvorn::Native::IFirebaseCrashlyticsService>(), nullptr);
       EXPECT_EQ(Core::GetService<Halvorn::Native::IFirebaseMessagingService>(), nullptr);
       EXPECT_EQ(Core::GetService<Halvorn::Native::IFirebaseInAppMessagingService>(), nullptr);
       t.Stop();
       RegisterStandIn<Crashlytics, Halvorn::AsyncCoreService, Halvorn::Native::IFirebaseCrashlyticsService>();
       RegisterStandIn<Messaging, Halvorn::AsyncCoreService, Halvorn::Native::IFirebaseMessagingService>();
       RegisterStandIn<InAppMessaging, Halvorn::AsyncCoreService, Halvorn::Native::IFirebaseInAppMessagingService>();
       ASSERT_TRUE(t.Start());
       const auto crashlytics = Core::GetService<Halvorn::Native::IFirebaseCrashlyticsService>();
       const auto messaging = Core::GetService<Halvorn::Native::IFirebaseMessagingService>();
       const auto inApp = Core::GetService<Halvorn::Native::IFirebaseInAppMessagingService>();
       EXPECT_TRUE(Same(crashlytics, Core::GetService<Crashlytics>()));
       EXPECT_TRUE(Same(messaging, Core::GetService<Messaging>()));
       EXPECT_TRUE(Same(inApp, Core::GetService<InAppMessaging>()));
       EXPECT_TRUE(crashlytics && crashlytics->IsInitialized());
     }},
};

// The row works on the fixture's own members and helpers, which is why they are public.
TEST_P(CoreContract, Operation) { GetParam().walk(*this); }

// A row added to the table becomes a test of its own with no further change here.
INSTANTIATE_TEST_SUITE_P(Operations, CoreContract, ::testing::ValuesIn(kCoreRows), Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
