#pragma once
// The localization service as the facade knows it (Core::Localization()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Localization {

class ILocalizationService : public virtual ICoreService {};

}  // namespace Halvorn::Localization
