#pragma once
// The data service as the facade knows it (Core::Data()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Data {

class IDataService : public virtual ICoreService {};

}  // namespace Halvorn::Data
