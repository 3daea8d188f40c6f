#pragma once
// Base of scene components that only hold the parameters of a command: content sets their fields,
// and an event binding calls the command through one of their registered methods.

#include "engine/scene/Component.h"

namespace Halvorn {

class EventParameterComponent : public Engine::Component {
 public:
  ~EventParameterComponent() override = default;
};

}  // namespace Halvorn
