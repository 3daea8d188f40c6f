#pragma once
// The input service as the facade knows it (Core::Input()): makes sure the scene has the object
// through which touch and pointer input reaches interface elements.

#include "engine/scene/GameObject.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Input {

class IInputService : public virtual ICoreService {
 public:
  // The event-system object the service created; null when it created none or it is gone.
  virtual Engine::GameObject* EventSystem() const = 0;
};

}  // namespace Halvorn::Input
