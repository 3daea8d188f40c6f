#pragma once
// One category rule of an output configuration, in its configuration form (fields by name).

#include <cstdint>
#include <span>
#include <string>

#include "framework/core/logging/Severity.h"

namespace Halvorn::FilteredLogger::Config {

struct CategoryConfig {
  std::string category;                        // a namespace, a class's or a function's dotted full name
  Severity logTypeFilter = DefaultTypeFilter;  // severities this rule admits
  std::uint32_t minimumPriority = 0;           // lowest priority this rule admits
  bool readOnlyCategory = false;               // for configuration tools; the logger never reads it

  static Severity EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError);
  // Elements 0, 1, 2 stand for Info, Warning, Error; fewer than three throws std::out_of_range.
  static Severity EvaluateSeverityFilter(std::span<const bool> severityStates);

  friend bool operator==(const CategoryConfig&, const CategoryConfig&) = default;
};

}  // namespace Halvorn::FilteredLogger::Config
