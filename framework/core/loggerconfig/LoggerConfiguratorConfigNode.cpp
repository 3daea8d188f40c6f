/*
 * Renames outdated output classes during validation and joins the category rules of all groups
 * into one list on first request.
 */
#include "framework/core/loggerconfig/LoggerConfiguratorConfigNode.h"

namespace Halvorn::FilteredLoggerConfigurator {

bool LoggerConfiguratorConfigNode::Validate() {
  for (BuildFilterSettings* settings : {&releaseBuildFilterSettings, &devBuildFilterSettings, &editorFilterSettings}) {
    // Only an exact match is replaced; any other name, even an empty one, stays as configured.
    if (settings->outputType == FormerOutputTypeName) {
      settings->outputType = std::string(FilteredLogger::Output::HostixOutput::FullName);
    }
  }
  return ConfigNode::Validate();
}

const std::vector<LoggerConfiguratorConfigNode::CategoryConfig>* LoggerConfiguratorConfigNode::Categories() const {
  if (!allCategories_) {
    auto& all = allCategories_.emplace(predefinedCategories.categories);
    all.insert(all.end(), customCategories.begin(), customCategories.end());
    for (const CategoryGroup& group : groupedCategories)
      all.insert(all.end(), group.categories.begin(), group.categories.end());
  }
  // Points into the cached list, so the result must not be kept past OnContentExternallyUpdated,
  // which discards that list.
  return &*allCategories_;
}

}  // namespace Halvorn::FilteredLoggerConfigurator
