#pragma once
// The activity service as the facade knows it (Core::Activity()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn {

class IActivityService : public virtual ICoreService {};

}  // namespace Halvorn
