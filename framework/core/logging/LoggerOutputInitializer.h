#pragma once
// Finds the output configuration loaders when the logger is created and keeps the logger in step
// with their changes. Loaders are registered by their modules during start-up, before the logger
// is created (`RegisterLoaderType`); each registered factory makes one loader per logger.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/logging/LoggerOutputConfigLoader.h"

namespace Halvorn::FilteredLogger {

class Logger;

class LoggerOutputInitializer {
 public:
  using LoaderPtr = std::shared_ptr<ILoggerOutputConfigLoader>;
  using LoaderFactory = std::function<LoaderPtr()>;

  static void RegisterLoaderType(LoaderFactory factory);
  static void ClearLoaderTypes();

  // Uses the given loaders instead of the registered ones.
  LoggerOutputInitializer(Logger& logger, std::vector<LoaderPtr> loaders);
  explicit LoggerOutputInitializer(Logger& logger);

  // Registers each loader's configuration and sets the logger's category switch (on when there
  // are no loaders; otherwise on when a loader that gave a configuration asks for it).
  void LoadOutputsConfigs();
  // One loader from each registered factory; a factory that fails is reported and skipped.
  static std::vector<LoaderPtr> GetOutputLoaders();
  const std::vector<LoaderPtr>& Loaders() const { return loaders_; }

  void OutputLoaderOnLoggerOutputConfigChangedFrom(const ILoggerOutputConfigLoader::ConfigPtr& newOutput,
                                                   const ILoggerOutputConfigLoader::ConfigPtr& oldOutput);

 private:
  bool AnyLoaderAutogenerates() const;

  Logger& logger_;
  std::vector<LoaderPtr> loaders_;
  Engine::ConnectionGroup connections_;  // declared after loaders_: disconnects before they go
};

}  // namespace Halvorn::FilteredLogger
