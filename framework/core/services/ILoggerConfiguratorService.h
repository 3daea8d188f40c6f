#pragma once
// The logger configuration service as the facade knows it (Core::LoggerConfigurator()).

#include <memory>

#include "framework/core/logging/LoggerOutputConfig.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Logging {

class ILoggerConfiguratorService : public virtual ICoreService {
 public:
  // The logger's loaded output configuration, or null (the answer of a service that has none).
  virtual std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerOutputConfig() const { return nullptr; }
};

}  // namespace Halvorn::Logging
