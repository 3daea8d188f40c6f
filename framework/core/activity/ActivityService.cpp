/*
 * Counts enters and exits in a semaphore and turns the first enter and the last exit into window
 * and state work. A first enter goes to the state machine when there is one, otherwise straight to
 * the window, and FinishEntering answers the queued enter callbacks. The last exit cancels an
 * enter that is still waiting, hides the window and leaves the state, or waits for a running state
 * switch. The waiting flags are shared with the state machine handlers, which pick up the
 * postponed work.
 */
#include "framework/core/activity/ActivityService.h"

#include <stdexcept>
#include <utility>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"

namespace Halvorn {
namespace {

// Each link asks Core again whenever it is used, so nothing is looked up at construction.
ActivityService::Links CoreLinks() {
  return {[] { return Core::Config(); }, [] { return Core::States(); },
          [] { return Core::GetService<UI::IUIService>(); }};
}

// Takes the list by value: callers swap the member list for an empty one first, so a callback that
// enters or exits again never changes the list being walked.
void CallAll(std::vector<IActivityService::Callback> callbacks, bool result) {
  for (const auto& callback : callbacks)
    if (callback) callback(result);
}

}  // namespace

ActivityService::ActivityService() : ActivityService(CoreLinks()) {}

ActivityService::ActivityService(Links links) : links_(std::move(links)) {}

void ActivityService::Initialize(std::function<void(bool)> callback) {
  config_ =
      Config::NodeOrDefaults<ActivityConfig>(links_.config ? links_.config() : nullptr, ActivityConfig::ConfigKey);
  // A new start begins at count zero, and clearing the connections keeps a repeated start from
  // handling each event twice.
  entered_ = Semaphore();
  stateMachineConnections_.Clear();
  if (auto states = links_.states ? links_.states() : nullptr) {
    stateMachineConnections_ += states->ActiveStateChanged.Connect(
        [this](const auto& previous, const auto& current) { OnActiveStateChanged(previous, current); });
    stateMachineConnections_ += states->StartSucceeded.Connect([this] { OnStateMachineStarted(); });
  }
  callback(true);
}

void ActivityService::Deinitialize(std::function<void()> callback) {
  // The handlers capture this service, so they are disconnected before the stop is reported.
  stateMachineConnections_.Clear();
  activityStateExited_.Disconnect();
  callback();
}

void ActivityService::Enter(bool withTransition, Callback callback) {
  Log::Info("Activity Enter");
  enterWithTransition_ = withTransition;
  // Raised before any branch, so the enter that calls off a waiting exit counts too: the exit took
  // the count from 1 to 0, and this brings it back to 1.
  entered_.Raise();

  if (isAwaitingStateTransitionDuringExit_) {
    // The exit that waited for a state switch is called off: the activity stays as it is.
    isAwaitingStateTransitionDuringExit_ = false;
    CallExitCallbacks(false);
    if (callback) callback(true);
    return;
  }
  if (entered_.Value() >= 2) {
    Log::InfoFormat("Activity was already entered. Raising entered state to '{0}'", entered_.Value());
    if (isEntering_)
      enterCallback_.push_back(std::move(callback));
    else if (callback)
      callback(true);
    return;
  }

  // Set before the state machine is asked, because OnActiveStateChanged shows the window only
  // while this is true.
  isEntering_ = true;
  enterCallback_.push_back(std::move(callback));
  if (links_.states && links_.states()) {
    EnterActivityState();
    return;
  }
  ShowWindowForEnter();
}

void ActivityService::ShowWindowForEnter() {
  ShowActivityWindow(
      [this] { FinishEntering(true); },
      [this] {
        if (!IsEntered()) return;
        Log::Error(
            "Something is interfering with ActivityWindow while Activity is using it. This should never happen!");
        FinishEntering(false);
      });
}

void ActivityService::FinishEntering(bool result) {
  // Cleared before the callbacks run, so a nested Enter made from one of them is answered at once
  // instead of queued. A false result leaves the count raised; the matching Exit is still due.
  isEntering_ = false;
  Log::InfoFormat("Activity finish entering with result '{0}'", result);
  CallAll(std::exchange(enterCallback_, {}), result);
}

void ActivityService::CallExitCallbacks(bool result) {
  Log::InfoFormat("Activity call exit callback with result '{0}'", result);
  CallAll(std::exchange(exitCallback_, {}), result);
}

void ActivityService::Exit(bool withTransition, Callback callback) {
  Log::Info("Activity Exit");
  // Queued before the checks so that every path can answer it. With two enters, the first exit (2
  // to 1) leaves its callback waiting here until the second (1 to 0) completes.
  exitCallback_.push_back(std::move(callback));

  // Refused whatever the diagnostics switch says: an unmatched exit must not end someone else's
  // activity.
  if (entered_.Value() <= 0) {
    // Answered before the error is raised, since a throw would skip it; the return below serves
    // the case where the error is only reported.
    CallExitCallbacks(false);
    Exceptions::Throw(std::logic_error("Trying to exit Activity when it was not entered"));
    return;
  }
  entered_.Release();
  if (entered_.Value() > 0) {
    Log::InfoFormat("Activity entered state released. Current entered state is '{0}'", entered_.Value());
    return;
  }

  lastExitStateWithTransition_ = withTransition;
  if (isAwaitingStateMachineStartup_ || isAwaitingStateTransition_) {
    Log::Info(isAwaitingStateMachineStartup_ ? "Exit Activity during state during state machine startup wait"
                                             : "Exit Activity during state transition wait");
    // The enter never got as far as the state or window, so there is nothing to hide. Clearing
    // both flags keeps a later state machine event from entering after all.
    isAwaitingStateMachineStartup_ = false;
    isAwaitingStateTransition_ = false;
    if (isEntering_) FinishEntering(false);
    CallExitCallbacks(true);
    return;
  }
  const auto states = links_.states ? links_.states() : nullptr;
  if (activityState_ || !states || !states->IsSwitchingState()) {
    HideAndLeave(withTransition);
  } else {
    // OnActiveStateChanged finishes this exit once another state is active, using the transition
    // choice saved above.
    isAwaitingStateTransitionDuringExit_ = true;
  }
}

void ActivityService::HideAndLeave(bool withTransition) {
  // Kept in a local copy because OnActivityStateExited resets the member, while the handlers may
  // run later.
  const std::shared_ptr<States::IState> leaving = activityState_;
  HideActivityWindow(
      withTransition,
      [this, leaving] {
        Log::InfoFormat("Hide Activity Window Success. Leaving ActivityState '{0}'",
                        leaving ? leaving->Identifier() : std::string());
        const auto states = links_.states ? links_.states() : nullptr;
        if (leaving && states) states->ExitState(leaving);
        CallExitCallbacks(true);
      },
      [this, leaving] {
        Log::Info("Hide Activity Window Fail.");
        const auto states = links_.states ? links_.states() : nullptr;
        // The state is left only if nobody has entered again since the hide began.
        if (entered_.Value() == 0 && leaving && states) {
          Log::Info("Leaving ActivityState on exit cancel");
          states->ExitState(leaving);
        }
      });
}

void ActivityService::ShowActivityWindow(Handler onSuccess, Handler onFailure) {
  const auto ui = links_.ui ? links_.ui() : nullptr;
  UI::IActivityWindow* window = ui ? ui->GetWindow<UI::IActivityWindow>() : nullptr;
  if (!window) {
    Log::Info("Activity cannot show ActivityWindow. Reporting successful show anyways.");
    // Runs inside the caller's own call, so an Enter callback can fire before Enter returns.
    onSuccess();
    return;
  }
  Log::Info("Activity show ActivityWindow");
  // Showing may happen long after the Enter, so the stored choice is used; the latest Enter,
  // nested ones included, decides it.
  window->Show(enterWithTransition_, std::move(onSuccess), std::move(onFailure));
}

void ActivityService::HideActivityWindow(bool withTransition, Handler onSuccess, Handler onFailure) {
  const auto ui = links_.ui ? links_.ui() : nullptr;
  UI::IActivityWindow* window = ui ? ui->GetWindow<UI::IActivityWindow>() : nullptr;
  if (!window) {
    Log::Info("Activity cannot hide ActivityWindow. Reporting successful hide anyways.");
    onSuccess();
    return;
  }
  Log::Info("Activity hide ActivityWindow");
  window->Hide(withTransition, std::move(onSuccess), std::move(onFailure));
}

}  // namespace Halvorn
