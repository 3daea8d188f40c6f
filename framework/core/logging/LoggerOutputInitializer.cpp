/*
 * Creates loaders from registered factories, adds the configuration each one loads to the logger
 * and then follows their changes. The factory list is shared by the whole process under a mutex,
 * and a logger sees only those registered before its loaders are created. Whether categories are
 * generated is settled after loading and again after each change.
 */
#include "framework/core/logging/LoggerOutputInitializer.h"

#include <exception>
#include <mutex>
#include <string>

#include "engine/core/Diagnostics.h"
#include "framework/core/logging/EngineConsole.h"
#include "framework/core/logging/Logger.h"

namespace Halvorn::FilteredLogger {
namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<LoggerOutputInitializer::LoaderFactory>& Registry() {
  // A local static is built on first use, so registration also works during static initialization.
  static std::vector<LoggerOutputInitializer::LoaderFactory> factories;
  return factories;
}

// The logger is not there to take these: they go straight to the console.
void ReportLoaderFailure(std::string_view what) {
  EngineConsole::Error(std::string(what) + Engine::Diagnostics::CurrentExceptionText());
}

}  // namespace

void LoggerOutputInitializer::RegisterLoaderType(LoaderFactory factory) {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(std::move(factory));
}

void LoggerOutputInitializer::ClearLoaderTypes() {
  std::lock_guard lock(RegistryMutex());
  Registry().clear();
}

LoggerOutputInitializer::LoggerOutputInitializer(Logger& logger, std::vector<LoaderPtr> loaders)
    : logger_(logger), loaders_(std::move(loaders)) {
  // The loops below dereference loaders without a test.
  std::erase(loaders_, nullptr);
}

LoggerOutputInitializer::LoggerOutputInitializer(Logger& logger)
    : LoggerOutputInitializer(logger, GetOutputLoaders()) {}

std::vector<LoggerOutputInitializer::LoaderPtr> LoggerOutputInitializer::GetOutputLoaders() {
  std::vector<LoaderFactory> factories;
  {
    std::lock_guard lock(RegistryMutex());
    // Copied so that factories run outside the lock; one that registers another loader type would
    // otherwise deadlock.
    factories = Registry();
  }
  std::vector<LoaderPtr> loaders;
  for (const auto& factory : factories) {
    try {
      if (auto loader = factory ? factory() : nullptr) loaders.push_back(std::move(loader));
    } catch (...) {
      ReportLoaderFailure("A logger output loader could not be created: ");
    }
  }
  return loaders;
}

void LoggerOutputInitializer::LoadOutputsConfigs() {
  if (loaders_.empty()) {
    // Without loaders, categories are always generated.
    logger_.SetAutogenerateCategories(true);
    return;
  }
  bool autogenerate = false;
  for (const auto& loader : loaders_) {
    // Connected before `Load`, so a change raised while loading is not missed.
    connections_ +=
        loader->LoggerOutputConfigChangedFrom().Connect([this](const ILoggerOutputConfigLoader::ConfigPtr& newOutput,
                                                               const ILoggerOutputConfigLoader::ConfigPtr& oldOutput) {
          OutputLoaderOnLoggerOutputConfigChangedFrom(newOutput, oldOutput);
        });
    try {
      if (auto config = loader->Load()) {
        logger_.AddConfig(config);
        // Here only a loader that delivered a configuration counts; the change handler asks all of
        // them.
        autogenerate = autogenerate || loader->AutogenerateCategories();
      }
    } catch (...) {
      ReportLoaderFailure("A logger output loader failed to load its config: ");
    }
  }
  logger_.SetAutogenerateCategories(autogenerate);
}

void LoggerOutputInitializer::OutputLoaderOnLoggerOutputConfigChangedFrom(
    const ILoggerOutputConfigLoader::ConfigPtr& newOutput, const ILoggerOutputConfigLoader::ConfigPtr& oldOutput) {
  // Removal comes first: if both are the same object, adding it first would be refused as already
  // loaded, and the removal would then leave it unregistered.
  if (oldOutput) logger_.RemoveConfig(oldOutput);
  if (newOutput) logger_.AddConfig(newOutput);
  logger_.SetAutogenerateCategories(AnyLoaderAutogenerates());
}

bool LoggerOutputInitializer::AnyLoaderAutogenerates() const {
  for (const auto& loader : loaders_) {
    if (loader->AutogenerateCategories()) return true;
  }
  return false;
}

}  // namespace Halvorn::FilteredLogger
