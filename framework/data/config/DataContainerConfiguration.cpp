/*
 * Looks up a container's current storage stack and its property definitions. The returned pointers
 * point into the configuration's own vectors, so they hold only until those vectors change.
 */
#include "framework/data/config/DataContainerConfiguration.h"

namespace Halvorn::Data::Configuration {

const DataContainerDefinition* DataContainerConfiguration::CurrentDataContainerDefinition() const {
  return dataContainerDefinitionHistory.empty() ? nullptr : &dataContainerDefinitionHistory.back();
}

const PropertyDefinition* DataContainerConfiguration::FindPropertyDefinition(std::string_view propertyKey) const {
  // Own definitions are searched before generated ones, and the first match wins when a key occurs
  // twice.
  for (const auto& definition : propertiesDefinitions)
    if (definition.key == propertyKey) return &definition;
  for (const auto& generated : generatedPropertiesDefinitions)
    for (const auto& definition : generated.propertiesDefinitions)
      if (definition.key == propertyKey) return &definition;
  return nullptr;
}

}  // namespace Halvorn::Data::Configuration
