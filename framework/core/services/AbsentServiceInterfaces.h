#pragma once
// Service interfaces that the facade exposes but that no class of this system implements: their
// facade properties stay null unless the configuration names an implementation. Only the
// operations the facade itself calls are declared.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/time/DateTime.h"
#include "framework/core/services/CoreServiceInterfaces.h"
#include "framework/core/services/IPluginsService.h"

namespace Halvorn {

namespace States {
class IState : public Engine::EventSource<IState> {
 public:
  virtual ~IState() = default;
  virtual const std::string& Identifier() const = 0;
  // The state was left.
  Engine::Event<IState> Exited;
};

class IStateService : public virtual ICoreService, public Engine::EventSource<IStateService> {
 public:
  virtual void StartUp() = 0;
  virtual void ShutDown(std::function<void()> callback) = 0;
  virtual void ProcessBackRequest() = 0;
  virtual bool IsStarted() const = 0;
  virtual bool IsShuttingDown() const = 0;
  virtual bool IsSwitchingState() const = 0;
  virtual void EnterState(const std::string& identifier) = 0;
  virtual void ExitState(const std::shared_ptr<IState>& state) = 0;

  Engine::Event<IStateService> StartSucceeded;
  // A state switch has ended: (previous state, new active state); either may be null.
  Engine::Event<IStateService, const std::shared_ptr<IState>&, const std::shared_ptr<IState>&> ActiveStateChanged;
};
}  // namespace States

namespace UI {
class IWindow {
 public:
  virtual ~IWindow() = default;
};

// A window that handles the back request itself.
class IBackRequestHandler {
 public:
  virtual ~IBackRequestHandler() = default;
  virtual void ProcessBackRequest() = 0;
};

// The window shown while the activity service is entered.
class IActivityWindow : public virtual IWindow {
 public:
  using Handler = std::function<void()>;
  virtual void Show(bool withTransition, Handler onSuccess, Handler onFailure) = 0;
  virtual void Hide(bool withTransition, Handler onSuccess, Handler onFailure) = 0;
};

class IUIService : public virtual ICoreService {
 public:
  // Null when no window has the focus.
  virtual IWindow* GetCurrentFocusedWindow() = 0;
  virtual void HideCurrentFocusedWindow() = 0;
  // The window implementing `windowType`; null when there is none. Use within the call.
  virtual IWindow* GetWindow(std::type_index windowType) = 0;
  template <class W>
  W* GetWindow() {
    return dynamic_cast<W*>(GetWindow(std::type_index(typeid(W))));
  }
};
}  // namespace UI

namespace Audio {
class IAudioService : public virtual ICoreService {};
}  // namespace Audio

namespace Advertisements {
class IAdvertsService : public virtual ICoreService {};
}  // namespace Advertisements

class IDateTimeProviderService : public virtual ICoreService {
 public:
  virtual Engine::DateTime Current() const = 0;
};

}  // namespace Halvorn
