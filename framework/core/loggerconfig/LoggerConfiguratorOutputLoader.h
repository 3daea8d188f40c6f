#pragma once
// Gives the logger, while it is created, the "logger" section of the framework configuration as
// its output configuration; without such a section it gives none and the built-in output stays.
// A patch of the section makes the logger register the node again, with its new mask and output.
// The node last loaded is shared by all loaders. Main thread only.

#include <memory>

#include "engine/core/Event.h"
#include "framework/core/loggerconfig/LoggerConfiguratorConfigNode.h"
#include "framework/core/logging/LoggerOutputConfigLoader.h"

namespace Halvorn::FilteredLoggerConfigurator {

class LoggerConfiguratorOutputLoader : public FilteredLogger::ILoggerOutputConfigLoader,
                                       public std::enable_shared_from_this<LoggerConfiguratorOutputLoader> {
 public:
  ChangedEvent& LoggerOutputConfigChangedFrom() override { return loggerOutputConfigChangedFrom_; }
  // The loaded node's setting; false without one.
  bool AutogenerateCategories() const override;
  ConfigPtr Load() override;

  // The node last loaded, or null.
  static std::shared_ptr<LoggerConfiguratorConfigNode> LoggerOutputConfig();
  // Forgets the loaded node.
  static void ResetForTests();

 private:
  void OnConfigNodeUpdatedExternally();

  ChangedEvent loggerOutputConfigChangedFrom_;
};

}  // namespace Halvorn::FilteredLoggerConfigurator
