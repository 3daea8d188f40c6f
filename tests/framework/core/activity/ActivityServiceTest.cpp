/*
 * Drives ActivityService through enters and exits with a fake window, UI service and state
 * machine. Without a state machine the service works the window directly; with one it asks for the
 * activity state and shows the window once that state is active. The fakes finish nothing by
 * themselves: a test answers the window with Succeed or Fail and completes a switch with Activate.
 * Callback results go into lists, so a test sees both the outcome and how often a callback ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/activity/ActivityService.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/json/Json.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RaiseEvent.h"
#include "tests/support/ThrowingExceptions.h"

namespace Halvorn {
namespace {

using Results = std::vector<bool>;
using Strings = std::vector<std::string>;

// A window that keeps its handlers until the test answers.
class FakeWindow final : public UI::IActivityWindow {
 public:
  void Show(bool withTransition, Handler onSuccess, Handler onFailure) override {
    calls.push_back(withTransition ? "show with transition" : "show");
    // Replaces the handler of the previous call, so Succeed and Fail answer the latest show or
    // hide.
    success = std::move(onSuccess);
    failure = std::move(onFailure);
  }
  void Hide(bool withTransition, Handler onSuccess, Handler onFailure) override {
    calls.push_back(withTransition ? "hide with transition" : "hide");
    success = std::move(onSuccess);
    failure = std::move(onFailure);
  }
  // The handler is taken out before it runs, so a show or hide started from inside it can store a
  // new one that is not wiped afterwards. A show or hide must be waiting for its answer when this
  // is called.
  void Succeed() { std::exchange(success, nullptr)(); }
  void Fail() { std::exchange(failure, nullptr)(); }

  Strings calls;
  Handler success;
  Handler failure;
};

class FakeUI final : public UI::IUIService {
 public:
  bool IsInitialized() const override { return true; }
  void Initialize() override {}
  void Deinitialize() override {}
  UI::IWindow* GetCurrentFocusedWindow() override { return nullptr; }
  void HideCurrentFocusedWindow() override {}
  // The window belongs to this object, so the pointer is good only while the fake lives. Other
  // window types get null.
  UI::IWindow* GetWindow(std::type_index type) override {
    return type == typeid(UI::IActivityWindow) ? &window : nullptr;
  }
  FakeWindow window;
};

class FakeState final : public States::IState {
 public:
  explicit FakeState(std::string id) : id_(std::move(id)) {}
  const std::string& Identifier() const override { return id_; }

 private:
  std::string id_;
};

// A state machine the test switches by hand.
class FakeStates final : public States::IStateService {
 public:
  bool IsInitialized() const override { return true; }
  void Initialize() override {}
  void Deinitialize() override {}
  void StartUp() override {}
  void ShutDown(std::function<void()>) override {}
  void ProcessBackRequest() override {}
  bool IsStarted() const override { return started; }
  bool IsShuttingDown() const override { return shuttingDown; }
  bool IsSwitchingState() const override { return switching; }
  // The request is only noted. The active state stays as it is until the test calls Activate.
  void EnterState(const std::string& identifier) override { calls.push_back("enter " + identifier); }
  void ExitState(const std::shared_ptr<States::IState>& state) override {
    calls.push_back("exit " + state->Identifier());
  }

  // Leaves the active state and makes `id` the active one, as a switch does.
  std::shared_ptr<States::IState> Activate(const std::string& id) {
    auto next = std::make_shared<FakeState>(id);
    // Swapped before any event is raised, so handlers that look at `active` already see the new
    // state.
    auto previous = std::exchange(active, next);
    // There is no state to leave on the first call.
    if (previous) Testing::RaiseEvent(previous->Exited);
    // Cleared before ActiveStateChanged, because a service that waits for the end of a switch
    // enters from that event and must not find the switch still running.
    switching = false;
    Raise(ActiveStateChanged, previous, next);
    return next;
  }

  // By default the machine is ready to take a state; tests set these flags before the enter to
  // make the service wait.
  bool started = true;
  bool shuttingDown = false;
  bool switching = false;
  std::shared_ptr<States::IState> active;
  Strings calls;
};

class ActivityServiceTest : public ::testing::Test {
 protected:
  // Registered here so that the config types are known before a test builds a config from JSON.
  ActivityServiceTest() {
    Config::RegisterConfigTypes();
    ActivityConfig::RegisterTypes();
  }
  // The throw switch is shared by all tests, and UnmatchedExitIsRefusedAndItsCallbackGetsFalse
  // changes it.
  ~ActivityServiceTest() override { Exceptions::ResetForTests(); }

  // Started with the given collaborators (null: none).
  std::shared_ptr<ActivityService> Started(std::shared_ptr<FakeStates> states = nullptr,
                                           std::shared_ptr<FakeUI> ui = nullptr,
                                           std::shared_ptr<Config::Config> config = nullptr) {
    // The service gets functions that answer its collaborators. They hold the shared pointers by
    // value, so the fakes live at least as long as these functions.
    auto service = std::make_shared<ActivityService>(
        ActivityService::Links{[config] { return config; }, [states] { return states; }, [ui] { return ui; }});
    static_cast<ICoreServiceBase&>(*service).Initialize();
    EXPECT_TRUE(service->IsInitialized());
    return service;
  }
  IActivityService::Callback Into(Results& results) {
    // Results are appended, so comparing with Results{true} also proves that the callback ran
    // exactly once.
    return [&results](bool result) { results.push_back(result); };
  }
  Strings Messages(FilteredLogger::Severity severity) const {
    Strings out;
    for (const auto& line : log_.Lines())
      if (line.severity == severity) out.push_back(line.message);
    return out;
  }

  Testing::LogCapture log_;
};

TEST_F(ActivityServiceTest, WithoutWindowOrStateMachineEnterSucceedsAtOnce) {
  auto service = Started();
  // Drops what was logged during initialization, so the whole log can be compared below.
  log_.Clear();
  Results entered;
  service->Enter(Into(entered));
  // With no window to show, the show counts as successful and the callback runs inside Enter.
  EXPECT_EQ(entered, Results{true});
  EXPECT_TRUE(service->IsEntered());
  EXPECT_EQ(log_.Messages(),
            (Strings{"Activity Enter", "Activity cannot show ActivityWindow. Reporting successful show anyways.",
                     "Activity finish entering with result 'True'"}));
}

// Two enters need two exits. The first exit takes the depth from 2 to 1, so its callback is kept
// and runs when the second exit reaches 0.
TEST_F(ActivityServiceTest, NestedEntersWaitForTheLastExit) {
  auto service = Started();
  Results entered, exited;
  service->Enter();
  service->Enter(Into(entered));
  EXPECT_EQ(entered, Results{true});
  service->Exit(Into(exited));
  EXPECT_TRUE(exited.empty());
  EXPECT_TRUE(service->IsEntered());
  service->Exit();
  EXPECT_EQ(exited, Results{true});
  EXPECT_FALSE(service->IsEntered());
}

TEST_F(ActivityServiceTest, UnmatchedExitIsRefusedAndItsCallbackGetsFalse) {
  for (bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "diagnostics switch on" : "diagnostics switch off");
    // Both settings are tried because Exit either throws or logs and returns, and the callback
    // must get its answer either way.
    Exceptions::SetThrowExceptions(throwing);
    auto service = Started();
    Results exited;
    if (throwing) {
      EXPECT_THROW(service->Exit(Into(exited)), std::logic_error);
    } else {
      service->Exit(Into(exited));
      const Strings errors = Messages(FilteredLogger::Severity::Error);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("Trying to exit Activity when it was not entered"), std::string::npos);
    }
    // Checked for both settings: the callback has had its false even when Exit ended with an
    // exception.
    EXPECT_EQ(exited, Results{false});
    EXPECT_FALSE(service->IsEntered());

    // The refused exit left nothing behind: the next pair works as usual.
    Results entered;
    exited.clear();
    service->Enter(Into(entered));
    service->Exit(Into(exited));
    EXPECT_EQ(entered, Results{true});
    EXPECT_EQ(exited, Results{true});
  }
}

TEST_F(ActivityServiceTest, WindowIsShownForTheFirstEnterAndHiddenByTheLastExit) {
  auto ui = std::make_shared<FakeUI>();
  auto service = Started(nullptr, ui);
  Results first, nested, exited;
  // The first enter decides about the transition, so the log holds a plain "show". The nested one
  // joins that show and does not start another.
  service->Enter(false, Into(first));
  service->Enter(Into(nested));
  EXPECT_TRUE(first.empty() && nested.empty());  // the show is still under way
  ui->window.Succeed();
  // A single success of the window answers both enters.
  EXPECT_EQ(first, Results{true});
  EXPECT_EQ(nested, Results{true});

  // One enter is still open after this, so the window stays. The exit that follows is the last one
  // and hides it with its own transition flag.
  service->Exit();
  service->Exit(true, Into(exited));
  EXPECT_EQ(ui->window.calls, (Strings{"show", "hide with transition"}));
  EXPECT_TRUE(exited.empty());
  ui->window.Succeed();
  EXPECT_EQ(exited, Results{true});
}

TEST_F(ActivityServiceTest, FailedShowEndsTheEnterWithFalse) {
  auto ui = std::make_shared<FakeUI>();
  auto service = Started(nullptr, ui);
  Results entered;
  service->Enter(Into(entered));
  ui->window.Fail();
  // The enter is answered with false, not left waiting, and the reason is logged as an error.
  EXPECT_EQ(entered, Results{false});
  EXPECT_EQ(
      Messages(FilteredLogger::Severity::Error),
      Strings{"Something is interfering with ActivityWindow while Activity is using it. This should never happen!"});
}

TEST_F(ActivityServiceTest, WithAStateMachineTheActivityStateCarriesTheWindow) {
  auto states = std::make_shared<FakeStates>();
  auto ui = std::make_shared<FakeUI>();
  // Sets the state key to "busy"; tests without a config see the key "activity".
  auto config = Testing::ConfigFromJson(R"({"activityConfig":{"activityStateKey":"busy"}})");
  auto service = Started(states, ui, config);
  states->Activate("menu");
  Results entered, exited;
  service->Enter(Into(entered));
  EXPECT_EQ(states->calls, Strings{"enter busy"});
  // The state has been asked for but is not active, so the window must not be touched yet.
  EXPECT_TRUE(ui->window.calls.empty());
  // The state becoming active starts the show, which the next line answers.
  auto busy = states->Activate("busy");
  ui->window.Succeed();
  EXPECT_EQ(entered, Results{true});

  // The hide is answered by the test before the state machine's log is compared; by then the
  // activity state has been left once.
  service->Exit(Into(exited));
  ui->window.Succeed();
  EXPECT_EQ(states->calls, (Strings{"enter busy", "exit busy"}));
  EXPECT_EQ(exited, Results{true});
  EXPECT_EQ(ui->window.calls, (Strings{"show with transition", "hide with transition"}));
}

// Each case blocks the enter in one way, checks that no state was asked for, then lifts the block
// and expects exactly one request. A machine that is shutting down is treated like one not
// started: the enter goes ahead after the next start.
TEST_F(ActivityServiceTest, EnterWaitsUntilTheStateMachineCanTakeIt) {
  struct Case {
    const char* name;
    bool started, shuttingDown, switching;
    const char* message;
  };
  const Case cases[] = {
      {"not started", false, false, false, "Activity awaiting for state machine startup."},
      {"shutting down", true, true, false,
       "Activity attempting to enter activity state while state machine is shutting down. This is a prohibited "
       "action."},
      {"switching", true, false, true, "Activity awaiting for end of state transition."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto states = std::make_shared<FakeStates>();
    states->started = c.started;
    states->shuttingDown = c.shuttingDown;
    states->switching = c.switching;
    auto service = Started(states);
    log_.Clear();
    Results entered;
    service->Enter(Into(entered));
    EXPECT_NE(std::find(log_.Messages().begin(), log_.Messages().end(), c.message), log_.Messages().end());
    EXPECT_TRUE(states->calls.empty());

    states->started = true;
    states->shuttingDown = false;
    // A running switch ends with ActiveStateChanged, which Activate raises; the other two waits
    // end with StartSucceeded.
    if (c.switching)
      states->Activate("menu");
    else
      Testing::RaiseEvent(states->StartSucceeded);
    EXPECT_EQ(states->calls, Strings{"enter activity"});
    states->Activate("activity");
    // There is no UI service here, so the enter succeeds as soon as the state is active.
    EXPECT_EQ(entered, Results{true});
  }
}

TEST_F(ActivityServiceTest, ExitDuringAWaitCallsTheEnterOff) {
  auto states = std::make_shared<FakeStates>();
  states->started = false;
  auto service = Started(states);
  Results entered, exited;
  service->Enter(Into(entered));
  service->Exit(Into(exited));
  // The waiting enter is answered with false, while the exit that called it off counts as a
  // success.
  EXPECT_EQ(entered, Results{false});
  EXPECT_EQ(exited, Results{true});
  states->started = true;
  // The start that the enter was waiting for comes too late and must not bring the activity state
  // back.
  Testing::RaiseEvent(states->StartSucceeded);
  EXPECT_TRUE(states->calls.empty());
}

TEST_F(ActivityServiceTest, ActivityStateLeftByOthersIsResumedAfterTheNextSwitch) {
  auto states = std::make_shared<FakeStates>();
  auto ui = std::make_shared<FakeUI>();
  auto service = Started(states, ui);
  service->Enter();
  states->Activate("activity");
  ui->window.Succeed();
  states->Activate("shop");  // someone else switched away
  // The activity is still entered, but its state is gone, so the window is hidden without a
  // transition.
  EXPECT_EQ(ui->window.calls, (Strings{"show with transition", "hide"}));
  // The second request was made in answer to the switch to "shop", without another Enter from the
  // test.
  EXPECT_EQ(states->calls, (Strings{"enter activity", "enter activity"}));
  states->Activate("activity");
  // Once the state is active again the window is shown anew.
  EXPECT_EQ(ui->window.calls.back(), "show with transition");
}

TEST_F(ActivityServiceTest, UnconfiguredActivityStateEndsTheEnterWithAnError) {
  auto states = std::make_shared<FakeStates>();
  // An empty key is reported as not configured. The enter fails at once and the state machine is
  // not asked for anything.
  auto service = Started(states, nullptr, Testing::ConfigFromJson(R"({"activityConfig":{"activityStateKey":""}})"));
  Results entered;
  service->Enter(Into(entered));
  EXPECT_EQ(entered, Results{false});
  EXPECT_EQ(Messages(FilteredLogger::Severity::Error),
            Strings{"Activity State in activity config is not configured. Check ActivityConfig."});
  EXPECT_TRUE(states->calls.empty());
}

}  // namespace
}  // namespace Halvorn
