#pragma once
// A source of one output configuration, asked by the logger when it is created. It raises
// `LoggerOutputConfigChangedFrom(new, old)` (either may be null) when its configuration changes;
// the logger then unregisters the old one and registers the new one.

#include <memory>

#include "engine/core/Event.h"
#include "framework/core/logging/LoggerOutputConfig.h"

namespace Halvorn::FilteredLogger {

class ILoggerOutputConfigLoader : public Engine::EventSource<ILoggerOutputConfigLoader> {
 public:
  using ConfigPtr = std::shared_ptr<ILoggerOutputConfig>;
  using ChangedEvent = Engine::Event<ILoggerOutputConfigLoader, ConfigPtr, ConfigPtr>;

  virtual ~ILoggerOutputConfigLoader() = default;
  virtual ChangedEvent& LoggerOutputConfigChangedFrom() = 0;
  virtual bool AutogenerateCategories() const = 0;
  // The loader's configuration, or null for none.
  virtual ConfigPtr Load() = 0;
};

}  // namespace Halvorn::FilteredLogger
