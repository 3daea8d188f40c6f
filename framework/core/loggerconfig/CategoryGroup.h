#pragma once
// A named group of logger category rules. Only the name and the rules are configuration; the two
// locks serve configuration tools and are never read from or written to JSON.

#include <string>
#include <vector>

#include "framework/core/logging/CategoryConfig.h"

namespace Halvorn::FilteredLoggerConfigurator {

class CategoryGroup {
 public:
  CategoryGroup() = default;
  // A named group keeps its name.
  explicit CategoryGroup(std::string groupName) : name(std::move(groupName)), disableNameChanges_(true) {}
  CategoryGroup(std::string groupName, bool disableCategoriesChanges)
      : name(std::move(groupName)), disableNameChanges_(true), disableCategoriesChanges_(disableCategoriesChanges) {}

  std::string name = "New Group";
  std::vector<FilteredLogger::Config::CategoryConfig> categories;

  bool DisableNameChanges() const { return disableNameChanges_; }
  bool DisableCategoriesChanges() const { return disableCategoriesChanges_; }

 private:
  bool disableNameChanges_ = false;
  bool disableCategoriesChanges_ = false;
};

}  // namespace Halvorn::FilteredLoggerConfigurator
