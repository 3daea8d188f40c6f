#pragma once
// The input service as the facade knows it (Core::Input()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Input {

class IInputService : public virtual ICoreService {};

}  // namespace Halvorn::Input
