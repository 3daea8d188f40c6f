#pragma once
// Service interfaces that the facade exposes but that no class of this system implements: their
// facade properties stay null unless the configuration names an implementation. Only the
// operations the facade itself calls are declared.

#include <functional>

#include "engine/time/DateTime.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn {

namespace States {
class IStateService : public virtual ICoreService {
 public:
  virtual void StartUp() = 0;
  virtual void ShutDown(std::function<void()> callback) = 0;
  virtual void ProcessBackRequest() = 0;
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

class IUIService : public virtual ICoreService {
 public:
  // Null when no window has the focus.
  virtual IWindow* GetCurrentFocusedWindow() = 0;
  virtual void HideCurrentFocusedWindow() = 0;
};
}  // namespace UI

namespace Audio {
class IAudioService : public virtual ICoreService {};
}  // namespace Audio

namespace Advertisements {
class IAdvertsService : public virtual ICoreService {};
}  // namespace Advertisements

namespace Plugins {
class IPluginsService : public virtual ICoreService {};
}  // namespace Plugins

class IDateTimeProviderService : public virtual ICoreService {
 public:
  virtual Engine::DateTime Current() const = 0;
};

}  // namespace Halvorn
