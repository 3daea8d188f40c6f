#pragma once
// The scene host service as the facade knows it (Core::SceneBehaviourHost()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Hostix {

class ISceneBehaviourHostService : public virtual ICoreService {};

}  // namespace Halvorn::Hostix
