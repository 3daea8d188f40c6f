/*
 * Passes on the node that the output loader shares and completes start and stop within the call
 * itself.
 */
#include "framework/core/loggerconfig/LoggerConfiguratorService.h"

#include "framework/core/loggerconfig/LoggerConfiguratorOutputLoader.h"

namespace Halvorn::FilteredLoggerConfigurator {

std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerConfiguratorService::LoggerOutputConfig() const {
  return LoggerConfiguratorOutputLoader::LoggerOutputConfig();
}

void LoggerConfiguratorService::Initialize(std::function<void(bool)> callback) {
  // The callback runs before Initialize returns, so the caller's own state must be ready for it
  // beforehand.
  if (callback) callback(true);
}

void LoggerConfiguratorService::Deinitialize(std::function<void()> callback) {
  if (callback) callback();
}

}  // namespace Halvorn::FilteredLoggerConfigurator
