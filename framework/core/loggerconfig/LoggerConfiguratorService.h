#pragma once
// The service through which the framework reaches the logger's configuration node (whatever the
// loader loaded when the logger was created). It has no state of its own: it is ready at once.

#include <functional>
#include <memory>

#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"

namespace Halvorn::FilteredLoggerConfigurator {

class LoggerConfiguratorService : public AsyncCoreService, public Logging::ILoggerConfiguratorService {
 public:
  static constexpr const char* FullName = "Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorService";

  std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerOutputConfig() const override;

 protected:
  void Initialize(std::function<void(bool)> callback) override;
  void Deinitialize(std::function<void()> callback) override;

 private:
  // Start and stop without a callback stay AsyncCoreService's, reached through ICoreServiceBase;
  // named here so that the overloads above do not hide them.
  using ICoreServiceBase::Deinitialize;
  using ICoreServiceBase::Initialize;
};

}  // namespace Halvorn::FilteredLoggerConfigurator
