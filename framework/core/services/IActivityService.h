#pragma once
// The activity service as the facade knows it (Core::Activity()): a counted "busy" state. Callers
// enter it before a long operation and exit it afterwards; while anyone is inside, the activity
// window is shown and, with a state machine, the activity state is active. The short forms pass
// withTransition true and no callback. Main thread only.

#include <concepts>
#include <functional>

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn {

class IActivityService : public virtual ICoreService {
 public:
  using Callback = std::function<void(bool)>;

  // The enter count is above 0.
  virtual bool IsEntered() const = 0;
  // The callback (which may be null) gets whether the activity was entered.
  virtual void Enter(bool withTransition, Callback callback) = 0;
  // The callback gets whether the last exit ended the activity; an exit without an enter is
  // refused: its callbacks get false.
  virtual void Exit(bool withTransition, Callback callback) = 0;

  // A bool only, so that a lambda argument picks the callback forms.
  template <std::same_as<bool> B>
  void Enter(B withTransition) {
    Enter(withTransition, nullptr);
  }
  void Enter(Callback callback) { Enter(true, std::move(callback)); }
  void Enter() { Enter(true, nullptr); }
  template <std::same_as<bool> B>
  void Exit(B withTransition) {
    Exit(withTransition, nullptr);
  }
  void Exit(Callback callback) { Exit(true, std::move(callback)); }
  void Exit() { Exit(true, nullptr); }
};

}  // namespace Halvorn
