#pragma once
// The logger settings of one kind of build, in their configuration form: which output class
// writes, the severities it takes and whether message categories are computed.

#include <string>

#include "engine/core/TypeInfo.h"
#include "framework/core/logging/HostixOutput.h"
#include "framework/core/logging/Severity.h"

namespace Halvorn::FilteredLoggerConfigurator {

struct BuildFilterSettings {
  std::string outputType{FilteredLogger::Output::HostixOutput::FullName};   // full class name of the output
  FilteredLogger::Severity typeFilter = FilteredLogger::DefaultTypeFilter;  // the output's severity mask
  bool autogenerateCategories = true;

  // The registered class named by outputType (former names too); null for an empty or unknown name.
  const Engine::TypeInfo* OutputProviderType() const;
  void SetOutputProviderType(const Engine::TypeInfo* type);
};

}  // namespace Halvorn::FilteredLoggerConfigurator
