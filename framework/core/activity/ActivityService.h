#pragma once
// The activity service: a counted busy state. The first Enter shows the activity window (through
// the window service) or, with a state machine, enters the activity state, whose activation shows
// the window; nested enters only count, and their callbacks are answered at once unless the first
// enter is still in progress. The last Exit hides the window and leaves the state. Without window
// service or window, showing and hiding report success at once. An Exit without an Enter is
// refused: its callbacks get false and the error goes through Exceptions::Throw.
//
// The state machine and the window service are looked up through the links (Core's by default),
// so a test can put its own in.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/activity/ActivityConfig.h"
#include "framework/core/config/Config.h"
#include "framework/core/services/AbsentServiceInterfaces.h"
#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/IActivityService.h"
#include "framework/core/threads/Semaphore.h"

namespace Halvorn {

class ActivityService final : public AsyncCoreService, public IActivityService {
 public:
  struct Links {
    std::function<std::shared_ptr<Config::Config>()> config;
    std::function<std::shared_ptr<States::IStateService>()> states;  // null: no state machine
    std::function<std::shared_ptr<UI::IUIService>()> ui;             // null: no window service
  };

  ActivityService();
  explicit ActivityService(Links links);

  bool IsEntered() const override { return entered_.Value() > 0; }
  // The section read at start, kept so that patches reach it.
  const std::shared_ptr<ActivityConfig>& Settings() const { return config_; }
  using IActivityService::Enter;
  using IActivityService::Exit;
  void Enter(bool withTransition, Callback callback) override;
  void Exit(bool withTransition, Callback callback) override;

 protected:
  void Initialize(std::function<void(bool)> callback) override;
  void Deinitialize(std::function<void()> callback) override;

 private:
  // Start and stop without a callback stay AsyncCoreService's, reached through ICoreServiceBase;
  // named here so that the overloads above do not hide them.
  using ICoreServiceBase::Deinitialize;
  using ICoreServiceBase::Initialize;

  using Handler = std::function<void()>;

  void FinishEntering(bool result);
  void CallExitCallbacks(bool result);
  void ShowActivityWindow(Handler onSuccess, Handler onFailure);
  void HideActivityWindow(bool withTransition, Handler onSuccess, Handler onFailure);
  void HideAndLeave(bool withTransition);

  // State machine interplay (ActivityServiceStates.cpp).
  void EnterActivityState();
  void OnStateMachineStarted();
  void OnActiveStateChanged(const std::shared_ptr<States::IState>& previous,
                            const std::shared_ptr<States::IState>& current);
  void OnActivityStateExited();
  // Shows the window for the entered activity; a failure while still entered ends the enter.
  void ShowWindowForEnter();

  Links links_;
  std::shared_ptr<ActivityConfig> config_ = std::make_shared<ActivityConfig>();
  std::shared_ptr<States::IState> activityState_;
  std::vector<Callback> enterCallback_;
  bool enterWithTransition_ = false;
  std::vector<Callback> exitCallback_;
  bool isAwaitingStateTransition_ = false;
  bool isAwaitingStateMachineStartup_ = false;
  bool isAwaitingStateTransitionDuringExit_ = false;
  bool lastExitStateWithTransition_ = false;
  bool wasActivityStateAborted_ = false;
  Semaphore entered_;
  bool isEntering_ = false;
  Engine::ConnectionGroup stateMachineConnections_;
  Engine::ScopedConnection activityStateExited_;
};

}  // namespace Halvorn
