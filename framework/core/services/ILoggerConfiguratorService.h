#pragma once
// The logger configuration service as the facade knows it (Core::LoggerConfigurator()).

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Logging {

class ILoggerConfiguratorService : public virtual ICoreService {};

}  // namespace Halvorn::Logging
