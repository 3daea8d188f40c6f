/*
 * Keeps the output class as text in the configuration and resolves it to a registered type on each
 * request.
 */
#include "framework/core/loggerconfig/BuildFilterSettings.h"

#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::FilteredLoggerConfigurator {

const Engine::TypeInfo* BuildFilterSettings::OutputProviderType() const {
  if (outputType.empty()) return nullptr;
  return Utility::ReflectionUtility::GetTypeIncludingFormerNames(outputType);
}

void BuildFilterSettings::SetOutputProviderType(const Engine::TypeInfo* type) {
  // A null type stores an empty name, which OutputProviderType turns back into null.
  outputType = type ? type->FullName() : std::string();
}

}  // namespace Halvorn::FilteredLoggerConfigurator
