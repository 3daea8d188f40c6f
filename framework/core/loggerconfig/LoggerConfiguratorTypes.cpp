/*
 * Describes the logger configuration to the type registry and hands the logger a factory for the
 * output loader. Registration goes from the logging types to the node's parts, then to the node
 * itself, the loader and the service. The type registrations run on every call, while a
 * process-wide flag lets the factory through once.
 */
#include "framework/core/loggerconfig/LoggerConfiguratorTypes.h"

#include <atomic>

#include "engine/core/TypeRegistry.h"
#include "framework/core/loggerconfig/LoggerConfiguratorOutputLoader.h"
#include "framework/core/loggerconfig/LoggerConfiguratorService.h"
#include "framework/core/logging/LoggerOutputInitializer.h"
#include "framework/core/logging/LoggingTypes.h"
#include "framework/core/services/ServiceAttributes.h"

namespace Halvorn::FilteredLoggerConfigurator {
namespace {

using Engine::Types;
using FilteredLogger::Severity;
using FilteredLogger::Config::CategoryConfig;

void RegisterNodeParts() {
  // Severity is used as a mask, so its values are registered as flags that can be combined.
  Types::RegisterEnum<Severity>("Halvorn.FilteredLogger.Severity")
      .Value("None", Severity::None)
      .Value("Info", Severity::Info)
      .Value("Warning", Severity::Warning)
      .Value("Error", Severity::Error)
      .Value("All", Severity::All)
      .Flags();
  Types::Register<CategoryConfig>("Halvorn.FilteredLogger.Config.CategoryConfig")
      .Field("category", &CategoryConfig::category)
      .Field("logTypeFilter", &CategoryConfig::logTypeFilter)
      .Field("minimumPriority", &CategoryConfig::minimumPriority)
      .Field("readOnlyCategory", &CategoryConfig::readOnlyCategory);
  Types::Register<BuildFilterSettings>("Halvorn.FilteredLoggerConfigurator.BuildFilterSettings")
      .Field("outputType", &BuildFilterSettings::outputType)
      .Field("typeFilter", &BuildFilterSettings::typeFilter)
      .Field("autogenerateCategories", &BuildFilterSettings::autogenerateCategories);
  // The two locks get no field here, which is what keeps them out of the configuration.
  Types::Register<CategoryGroup>("Halvorn.FilteredLoggerConfigurator.CategoryGroup")
      .Field("name", &CategoryGroup::name)
      .Field("categories", &CategoryGroup::categories);
}

}  // namespace

void RegisterLoggerConfiguratorTypes() {
  // Stays in scope until the function returns, so it spans all the registrations below.
  Engine::TypeModule module("Halvorn.Core");
  FilteredLogger::RegisterLoggingTypes();
  RegisterNodeParts();
  // The combined list behind Categories() is not a field: it is derived from the predefined,
  // custom and grouped rules, and storing it as well would duplicate them.
  Types::Register<LoggerConfiguratorConfigNode>("Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorConfigNode")
      .Base<Config::ConfigNode>()
      .Implements<FilteredLogger::ILoggerOutputConfig>()
      .Field("releaseBuildFilterSettings", &LoggerConfiguratorConfigNode::releaseBuildFilterSettings)
      .Field("devBuildFilterSettings", &LoggerConfiguratorConfigNode::devBuildFilterSettings)
      .Field("editorFilterSettings", &LoggerConfiguratorConfigNode::editorFilterSettings)
      .Field("predefinedCategories", &LoggerConfiguratorConfigNode::predefinedCategories)
      .Field("customCategories", &LoggerConfiguratorConfigNode::customCategories)
      .Field("groupedCategories", &LoggerConfiguratorConfigNode::groupedCategories);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Types::Register<LoggerOutputConfig>("Halvorn.FilteredLoggerConfigurator.LoggerOutputConfig")
      .Base<LoggerConfiguratorConfigNode>();
#pragma GCC diagnostic pop
  Types::Register<LoggerConfiguratorOutputLoader>("Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorOutputLoader")
      .Implements<FilteredLogger::ILoggerOutputConfigLoader>();
  Types::Register<LoggerConfiguratorService>(LoggerConfiguratorService::FullName)
      .Base<AsyncCoreService>()
      .Implements<Logging::ILoggerConfiguratorService>()
      .Attribute(RequiredServicesAttribute{})  // needs no other service: it starts first
      .FormerName("FilteredLoggerConfigurator.LoggerConfigurator")
      .FormerName("FilteredLoggerConfigurator.LoggerConfiguratorService");

  // The logger keeps every factory it is given: only the first call adds the loader's.
  static std::atomic<bool> loaderRegistered{false};
  // The exchange sets the flag and returns its old value in one atomic step: the first call gets
  // false and registers, and later or simultaneous calls get true and skip.
  if (!loaderRegistered.exchange(true)) {
    // The loader has to be owned by a shared_ptr, because Load() hands weak_from_this() to its
    // update handler. Without such an owner the weak pointer would be empty and patches of the
    // section would never reach the logger.
    FilteredLogger::LoggerOutputInitializer::RegisterLoaderType(
        [] { return std::make_shared<LoggerConfiguratorOutputLoader>(); });
  }
}

}  // namespace Halvorn::FilteredLoggerConfigurator
