#pragma once
// One configured data container: its storage stacks (oldest first, the last one current), its
// saving behaviour and the properties that belong to it.

#include <memory>
#include <string>
#include <vector>

#include "framework/data/config/DataSettings.h"

namespace Halvorn::Data::Configuration {

// One storage stack: which provider keeps the data, which formatter lays it out (and so which
// container kind holds it), the text form, and whether keys carry the current profile.
struct DataContainerDefinition {
  std::string providerTypeName;
  std::string formatterTypeName;
  SerializationFormat serializationFormat = SerializationFormat::Binary;
  bool enableProfileSupport = true;
};

// The number of converters is the property's current format version.
struct PropertyDefinition {
  std::string key;
  std::vector<std::string> converters;
};

struct GeneratedPropertyDefinition : PropertyDefinition {};

struct GeneratedPropertiesDefinition {
  std::string generatorId;
  std::vector<GeneratedPropertyDefinition> propertiesDefinitions;
};

class DataContainerConfiguration {
 public:
  virtual ~DataContainerConfiguration() = default;

  std::string key;
  bool initializeAutomatically = true;
  std::string uniqueDataIdentifier;
  SavingMode savingMode = SavingMode::Minimal;
  bool enableSaveBatching = false;
  float saveBatchingDuration = 0.0333f;  // seconds
  bool serializeOnThread = true;
  bool initializeConflictingContainers = false;
  std::vector<PropertyDefinition> propertiesDefinitions;
  std::vector<GeneratedPropertiesDefinition> generatedPropertiesDefinitions;
  std::vector<DataContainerDefinition> dataContainerDefinitionHistory;

  // The last stack of the history; null when the history is empty.
  const DataContainerDefinition* CurrentDataContainerDefinition() const;
  // The definition of `propertyKey` among this container's own and generated definitions.
  const PropertyDefinition* FindPropertyDefinition(std::string_view propertyKey) const;
};

class GeneratedDataContainerConfiguration : public DataContainerConfiguration {
 public:
  std::string generatorId;
};

using DataContainerConfigurationPtr = std::shared_ptr<DataContainerConfiguration>;

}  // namespace Halvorn::Data::Configuration
