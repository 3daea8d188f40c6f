/*
 * Builds a severity mask from three on/off switches; the span form checks the length, then passes
 * its first three elements to the bool form.
 */
#include "framework/core/logging/CategoryConfig.h"

#include <stdexcept>

namespace Halvorn::FilteredLogger::Config {

Severity CategoryConfig::EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
  // Info and Error on with Warning off gives Info | Error; all three off leaves None.
  Severity mask = Severity::None;
  if (logInfo) mask |= Severity::Info;
  if (logWarning) mask |= Severity::Warning;
  if (logError) mask |= Severity::Error;
  return mask;
}

Severity CategoryConfig::EvaluateSeverityFilter(std::span<const bool> severityStates) {
  if (severityStates.size() < 3) throw std::out_of_range("EvaluateSeverityFilter needs three severity states");
  return EvaluateSeverityFilter(severityStates[0], severityStates[1], severityStates[2]);
}

}  // namespace Halvorn::FilteredLogger::Config
