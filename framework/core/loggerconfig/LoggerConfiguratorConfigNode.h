#pragma once
// The "logger" section of the framework configuration, read as the output configuration of the
// logger: the release settings give the output class and its severity mask, and the rules are the
// predefined group's, then the custom ones, then each further group's. While registered it
// replaces the built-in console output.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/ConfigNode.h"
#include "framework/core/loggerconfig/BuildFilterSettings.h"
#include "framework/core/loggerconfig/CategoryGroup.h"
#include "framework/core/logging/LoggerOutputConfig.h"

namespace Halvorn::FilteredLoggerConfigurator {

class LoggerConfiguratorConfigNode : public Config::ConfigNode, public FilteredLogger::ILoggerOutputConfig {
 public:
  using CategoryConfig = FilteredLogger::Config::CategoryConfig;

  static constexpr std::string_view ConfigKey = "logger";
  // The built-in output's name before it moved under the root namespace.
  static constexpr std::string_view FormerOutputTypeName = "FilteredLogger.Output.HostixOutput";

  BuildFilterSettings releaseBuildFilterSettings;  // the settings this system uses
  BuildFilterSettings devBuildFilterSettings;      // for development builds; not consulted here
  BuildFilterSettings editorFilterSettings;        // for the engine's editor; not consulted here
  CategoryGroup predefinedCategories{"Predefined Categories", true};
  std::vector<CategoryConfig> customCategories;
  std::vector<CategoryGroup> groupedCategories;

  std::string Key() const override { return std::string(ConfigKey); }
  bool SupportsGoogleSheets() const override { return false; }
  // Moves output names still written in their former form to the current one.
  bool Validate() override;

  // Combined once; a patch of the section combines them again.
  const std::vector<CategoryConfig>* Categories() const override;
  FilteredLogger::Severity TypeFilter() const override { return releaseBuildFilterSettings.typeFilter; }
  const Engine::TypeInfo* OutputProviderType() const override {
    return releaseBuildFilterSettings.OutputProviderType();
  }
  bool DisableBuiltInOutput() const override { return true; }
  const BuildFilterSettings& CurrentBuildFilterSettings() const { return releaseBuildFilterSettings; }

 protected:
  void OnContentExternallyUpdated() override { allCategories_.reset(); }

 private:
  mutable std::optional<std::vector<CategoryConfig>> allCategories_;
};

class [[deprecated("Use LoggerConfiguratorConfigNode")]] LoggerOutputConfig : public LoggerConfiguratorConfigNode{};

}  // namespace Halvorn::FilteredLoggerConfigurator
