/*
 * Checks which targets are asked about an impression or a click, in what order and on which
 * thread. Types are put into the global registry, TargetLists finds and sorts them in Initialize,
 * and an offer then asks one after another until one handles it. Offers go on through the
 * main-thread queue, so the tests drain it until the task completes and only then read the
 * results. The registry and the script are shared by all tests here and must be reset around each
 * one.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/brisel/BriselImpressionTarget.h"
#include "framework/crosspromo/targets/DefaultClickTarget.h"
#include "framework/crosspromo/targets/DefaultImpressionTarget.h"
#include "framework/crosspromo/targets/RedirectAndOpenStoreClickTarget.h"
#include "framework/crosspromo/targets/TargetLists.h"
#include "tests/framework/crosspromo/TargetsFixture.h"

namespace Halvorn::CrossPromo {
namespace {

// Decline has to stay first: looking up a target missing from the answers creates the zero value,
// which is this one. Throw fails before a task exists, while FailTask returns a task that carries
// the exception.
enum class Answer { Decline, Handle, Throw, FailTask };  // unscripted targets decline

// What the scripted targets answer, and which of them were asked, on which thread.
struct Script {
  std::map<char, Answer> answers;
  // One letter per target asked, in order; threads grows in step with it.
  std::string asked;
  std::vector<std::thread::id> threads;
};
// Global because the targets are made from their registered types, which leaves a test no way to
// hand them anything.
Script script;

// The registry works by type, so each name and rank has to give a class of its own.
template <char Name, int Rank>
class ScriptedImpressionTarget final : public IImpressionTarget {
 public:
  std::int32_t Priority() const override { return Rank; }
  void Initialize() override {}
  void Deinitialize() override {}
  Task<bool> ExecuteImpression(AdUnit, DisplayedAdInfo) override {
    // Noted before the answer is chosen, so a target that throws counts as asked too.
    script.asked += Name;
    script.threads.push_back(std::this_thread::get_id());
    const std::string broke = std::string(1, Name) + " broke";
    switch (script.answers[Name]) {
      case Answer::Handle:
        return Task<bool>::FromResult(true);
      case Answer::Decline:
        break;
      case Answer::Throw:
        throw std::runtime_error(broke);
      case Answer::FailTask:
        return Task<bool>::FromException(std::make_exception_ptr(std::runtime_error(broke)));
    }
    return Task<bool>::FromResult(false);
  }
};

// Around the real impression target (priority 0).
using TargetA = ScriptedImpressionTarget<'A', 100>;
using TargetB = ScriptedImpressionTarget<'B', 50>;
using TargetC = ScriptedImpressionTarget<'C', 10>;
using TargetD = ScriptedImpressionTarget<'D', -10>;

class TargetListsTest : public Testing::TargetsFixture {
 protected:
  // The order matters: empty the registry, register the real types, set the ignored modules,
  // register the scripted targets, and only then Initialize, which builds the lists from what it
  // finds.
  TargetListsTest() {
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterCrossPromoTypes();
    // The backend connector's target is left to its own tests.
    auto ignored = Utility::ReflectionUtility::IgnoredAssemblies();
    // Adds to the current list instead of replacing it, so modules already ignored stay ignored.
    ignored.emplace_back(BackendConnectorModule);
    Utility::ReflectionUtility::SetIgnoredAssemblies(ignored);
    // Out of priority order, so that the lists must sort them.
    Engine::Types::Register<TargetD>("Halvorn.Testing.TargetD").Implements<IImpressionTarget>();
    Engine::Types::Register<TargetB>("Halvorn.Testing.TargetB").Implements<IImpressionTarget>();
    Engine::Types::Register<TargetA>("Halvorn.Testing.TargetA").Implements<IImpressionTarget>();
    Engine::Types::Register<TargetC>("Halvorn.Testing.TargetC").Implements<IImpressionTarget>();
    // The script outlives a test, so the answers and letters of the previous one are cleared here.
    script = {};
    targets_.Initialize();
  }
  ~TargetListsTest() override {
    // The targets stop while their types are still registered; the registry is emptied afterwards.
    targets_.Deinitialize();
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
  }

  // Waits for the whole offer by draining the queue. The task must not fault even when a target
  // does: such failures end up as warnings.
  void Offer(const DisplayedAdInfo& info) {
    const Task<> offer = targets_.OfferImpression(AdUnit::Banner, info);
    ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return offer.IsCompleted(); }));
    EXPECT_FALSE(offer.IsFaulted());
  }
  std::vector<std::string> Warnings() const { return log_.Messages(FilteredLogger::Severity::Warning); }

  TargetLists targets_;
};

// Asked holds the letters of the scripted targets only; the real target leaves no letter.
struct OfferCase {
  const char* name;
  std::map<char, Answer> answers;
  std::string asked;
  std::vector<std::string> warnings;
};

class ImpressionOfferTest : public TargetListsTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ImpressionOfferTest, AsksInPriorityOrderUntilOneHandles) {
  script.answers = GetParam().answers;
  Offer(Info(""));  // no impression address: the real target declines at once
  EXPECT_EQ(script.asked, GetParam().asked);
  EXPECT_EQ(Warnings(), GetParam().warnings);
}

// In FailuresAreSkipped, A throws and B returns a failed task; each costs one warning and the
// offer moves on. C handles it, so D is not asked and the last letters are "ABC". In NoneHandles
// the real target declines between C (10) and D (-10), which leaves "ABCD" and the closing
// warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpressionOfferTest,
    ::testing::Values(OfferCase{"FirstHandles", {{'A', Answer::Handle}}, "A", {}},
                      OfferCase{"FailuresAreSkipped",
                                {{'A', Answer::Throw}, {'B', Answer::FailTask}, {'C', Answer::Handle}},
                                "ABC",
                                {"[cp] Error when processing impression.\nA broke",
                                 "[cp] Error when processing impression.\nB broke"}},
                      OfferCase{"NoneHandles", {}, "ABCD", {"[cp] Could not find suitable target for impression!"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetListsTest, GoesOnOnTheMainThreadAfterAWorkerAnswered) {
  // The real target has priority 0, so its three failing requests fall between C and D. D is
  // therefore the one asked after the wait, and its thread is the last one noted.
  Offer(Info("", server_.Url("/fail")));
  EXPECT_EQ(script.asked, "ABCD");
  EXPECT_EQ(server_.Hits("/fail"), 3);
  EXPECT_EQ(script.threads.back(), std::this_thread::get_id());
  // Only the last warning is compared, as the failed attempts log theirs before it.
  EXPECT_EQ(Warnings().back(), "[cp] Could not find suitable target for impression!");
}

TEST_F(TargetListsTest, AnOfferRunsToItsEndWhenTheTargetsStopMeanwhile) {
  const Task<> offer = targets_.OfferImpression(AdUnit::Banner, Info("", server_.Url("/fail")));
  // Stops the lists while the offer is still pending. They are empty at once, yet D is asked
  // later, so a running offer must not depend on the lists staying filled.
  targets_.Deinitialize();
  EXPECT_TRUE(targets_.ImpressionTargets().empty());
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return offer.IsCompleted(); }));
  EXPECT_EQ(script.asked, "ABCD");
}

TEST_F(TargetListsTest, ClickTargetsRunRedirectBeforeDefault) {
  ASSERT_EQ(targets_.ClickTargets().size(), 2u);
  EXPECT_NE(dynamic_cast<RedirectAndOpenStoreClickTarget*>(targets_.ClickTargets()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<DefaultClickTarget*>(targets_.ClickTargets()[1].get()), nullptr);
}

// Does without the fixture, which ignores the connector's module and would hide the very target
// tested here. It therefore resets the registry itself, before and after.
TEST(TargetListsOrderTest, TheBackendsImpressionTargetRunsBeforeTheDefault) {
  Engine::Types::ResetForTests();
  Utility::ReflectionUtility::ResetForTests();
  RegisterCrossPromoTypes();
  Testing::LogCapture log;
  TargetLists targets;
  targets.Initialize();
  ASSERT_EQ(targets.ImpressionTargets().size(), 2u);
  EXPECT_NE(dynamic_cast<Brisel::BriselImpressionTarget*>(targets.ImpressionTargets()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<DefaultImpressionTarget*>(targets.ImpressionTargets()[1].get()), nullptr);
  targets.Deinitialize();
  Engine::Types::ResetForTests();
  Utility::ReflectionUtility::ResetForTests();
}

struct ClickCase {
  const char* name;
  const char* path;  // empty: no click address
  std::vector<std::string> opened;
  std::vector<std::string> warnings;
};

class ClickOfferTest : public TargetListsTest, public ::testing::WithParamInterface<ClickCase> {};

// The list of opened addresses is compared whole, so a second target opening something after the
// first had handled the click would show up.
TEST_P(ClickOfferTest, OpensWhatTheFirstHandlingTargetOpens) {
  const std::string path = GetParam().path;
  // An empty path must become an empty address; passing it to Url would offer the server's own
  // address instead.
  const Task<> click = targets_.OfferClick(AdUnit::Banner, Info(path.empty() ? "" : server_.Url(path)));
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return click.IsCompleted(); }));
  EXPECT_FALSE(click.IsFaulted());
  EXPECT_EQ(Opened(), GetParam().opened);
  EXPECT_EQ(Warnings(), GetParam().warnings);
}

// StoreRedirect offers the server's /store address but expects the store page it leads to, opened
// once. Without an address both click targets decline, nothing opens and one warning remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickOfferTest,
    ::testing::Values(ClickCase{"StoreRedirect",
                                "/store",
                                {"https://play.google.com/store/apps/details?id=com.example.game&referrer=cp"},
                                {}},
                      ClickCase{"NoClickAddress", "", {}, {"[cp] Could not find suitable target for invoking click!"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Halvorn::CrossPromo
