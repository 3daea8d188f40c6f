// The activity service's part with a state machine: the activity state is entered once the state
// machine can take it, its activation shows the window, and a state switch ends the waits.

#include "framework/core/activity/ActivityService.h"
#include "framework/core/logging/Log.h"

namespace Halvorn {

// Each check that cannot go on yet sets a waiting flag and returns; the matching event handler
// clears the flag and calls this again from the top. A startup wait can therefore turn into a
// transition wait.
void ActivityService::EnterActivityState() {
  const auto states = links_.states ? links_.states() : nullptr;
  if (!states) return;
  if (states->IsShuttingDown()) {
    Log::Warning(
        "Activity attempting to enter activity state while state machine is shutting down. This is a prohibited "
        "action.");
    // Shares the startup flag, so the enter resumes when the state machine next reports a
    // successful start.
    isAwaitingStateMachineStartup_ = true;
    return;
  }
  if (!states->IsStarted()) {
    Log::Info("Activity awaiting for state machine startup.");
    isAwaitingStateMachineStartup_ = true;
    return;
  }
  if (states->IsSwitchingState()) {
    Log::Info("Activity awaiting for end of state transition.");
    isAwaitingStateTransition_ = true;
    return;
  }
  if (config_->activityStateKey.empty()) {
    Log::Error("Activity State in activity config is not configured. Check ActivityConfig.");
    // Nothing will ever activate it: the waiting callers are told now.
    if (isEntering_) FinishEntering(false);
    return;
  }
  Log::InfoFormat("Enter ActivityState '{0}'", config_->activityStateKey);
  states->EnterState(config_->activityStateKey);
}

void ActivityService::OnStateMachineStarted() {
  if (!isAwaitingStateMachineStartup_) return;
  // Cleared before the retry, which may set it again.
  isAwaitingStateMachineStartup_ = false;
  EnterActivityState();
}

void ActivityService::OnActiveStateChanged(const std::shared_ptr<States::IState>& previous,
                                           const std::shared_ptr<States::IState>& current) {
  if (current && current->Identifier() == config_->activityStateKey) {
    if (isEntering_) {
      Log::InfoFormat("ActivityState became active over '{0}'", previous ? previous->Identifier() : std::string());
      // Remembered so that the last exit knows which state to leave, and watched so that losing it
      // while entered is noticed.
      activityState_ = current;
      activityStateExited_ = current->Exited.Connect([this] { OnActivityStateExited(); });
      ShowWindowForEnter();
    } else if (!IsEntered()) {
      Log::Warning(
          "Activity State became active without use of Core.Activity service. This is not recommended.Use "
          "'Core.Activity.Enter' instead of manipulating ActivityState yourself.");
    }
    return;
  }
  // Any other state's activation ends a state switch.
  if (isAwaitingStateTransition_) {
    isAwaitingStateTransition_ = false;
    EnterActivityState();
  } else if (isAwaitingStateTransitionDuringExit_) {
    // The postponed last exit continues here; an Enter in the meantime would have cleared the
    // flag.
    isAwaitingStateTransitionDuringExit_ = false;
    HideAndLeave(lastExitStateWithTransition_);
  } else if (wasActivityStateAborted_ && IsEntered()) {
    // Resumes an activity whose state was pushed out. Setting isEntering_ again makes the coming
    // activation count as the service's own, so the window is shown again.
    wasActivityStateAborted_ = false;
    isEntering_ = true;
    EnterActivityState();
  }
}

void ActivityService::OnActivityStateExited() {
  activityStateExited_.Disconnect();
  activityState_.reset();
  // At count zero this is the normal end of an exit, and nothing is to be resumed.
  if (!IsEntered()) return;
  Log::Info("ActivityState exited. It will be resumed once next state is loaded.");
  wasActivityStateAborted_ = true;
  // No caller waits for this hide, so both handlers are empty; the count stays as it was.
  HideActivityWindow(
      false, [] {}, [] {});
}

}  // namespace Halvorn
