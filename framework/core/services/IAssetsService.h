#pragma once
// The assets service as the facade knows it (Core::Assets()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Assets {

class IAssetsService : public virtual ICoreService {};

}  // namespace Halvorn::Assets
