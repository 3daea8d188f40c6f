/*
 * Supplies the defaults of the data section, brings old provider names up to date, registers the
 * section's types and answers questions about its containers. The constructor fills in two
 * containers, and after values are read into a node OnDeserialization runs UpgradeVersion on them.
 * RegisterFormerTypeNames feeds the renames listed in a node to the registry, which later name
 * lookups consult. GetAllDataContainers fixes the order of the containers, and
 * FindContainersSharingStorage depends on that order to decide which of two clashing containers
 * keeps its storage.
 */
#include "framework/data/config/DataConfigNode.h"

#include <set>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Data::Configuration {
namespace {

// Starts the history with the one given stack, which is therefore also the current one. Settings
// that are not parameters, such as save batching, keep the defaults of DataContainerConfiguration.
DataContainerConfigurationPtr MakeContainer(std::string key, std::string identifier, SavingMode savingMode,
                                            bool serializeOnThread, DataContainerDefinition stack) {
  auto container = std::make_shared<DataContainerConfiguration>();
  container->key = std::move(key);
  container->uniqueDataIdentifier = std::move(identifier);
  container->savingMode = savingMode;
  container->serializeOnThread = serializeOnThread;
  container->dataContainerDefinitionHistory.push_back(std::move(stack));
  return container;
}

}  // namespace

DataConfigNode::DataConfigNode() {
  // Player-facing defaults: binary text, serialized on a thread, with keys that carry the profile,
  // saved in Minimal mode.
  dataContainers.push_back(MakeContainer(
      "Local", "0", SavingMode::Minimal, true,
      {std::string(DefaultProviderTypeName), std::string(StringFormatterTypeName), SerializationFormat::Binary, true}));
  // Uses the same provider type as "Local", so only the identifiers "-1" and "0" keep the two
  // apart. If they were equal, FindContainersSharingStorage would refuse "Local", because the
  // internal container is listed first. Profile support is off, so SetupProvider gives its
  // provider an empty profile identifier and the data is common to all profiles.
  internalDataContainer = MakeContainer("Internal", "-1", SavingMode::ManualOnly, false,
                                        {std::string(DefaultProviderTypeName), std::string(DictionaryFormatterTypeName),
                                         SerializationFormat::Json, false});
  // Both keys are taken from the container added above, so they become "Local" and follow its key
  // if that changes. The cloud key stays empty because there is no default cloud container.
  defaultDataContainerKey = dataContainers.front()->key;
  defaultLocalDataContainerKey = dataContainers.front()->key;
}

// A new node starts at version 1, so only a section that states 0 or less is upgraded. Every stack
// of a container's history is visited, not just the current one, since older stacks name providers
// too. The internal and generated containers and the formatter names are left as they are.
bool DataConfigNode::UpgradeVersion() {
  if (version > 0) return false;
  bool changed = false;
  for (const auto& container : dataContainers) {
    if (!container) continue;
    for (auto& stack : container->dataContainerDefinitionHistory) {
      // A name the registry knows as a present one wins, even if it is also some type's former
      // name. A name that neither lookup knows is kept as written, and SetupProvider reports it if
      // that stack is used.
      if (Engine::Types::Find(stack.providerTypeName)) continue;
      const Engine::TypeInfo* type = Engine::Types::FindByFormerName(stack.providerTypeName);
      if (!type) continue;
      // FindContainersSharingStorage compares provider names as text, so writing the present name
      // here lets it match a container that already uses that name.
      stack.providerTypeName = type->FullName();
      changed = true;
    }
  }
  return changed;
}

std::shared_ptr<DataConfigNode> DataConfigNode::Read(const std::shared_ptr<Config::Config>& config) {
  return Config::NodeOrDefaults<DataConfigNode>(config, ConfigKey);
}

// The result is dropped because the node needs no further step after a rename; the names are
// already replaced in place.
void DataConfigNode::OnDeserialization(const void*) { UpgradeVersion(); }

// The field strings are the names the registry has for the members, separate from the C++
// identifiers, so renaming a member does not rename its field. A new member of the section needs a
// Field entry here to be known to the registry.
void DataConfigNode::RegisterTypes() {
  using Engine::Types;
  Types::RegisterEnum<SavingMode>("Halvorn.Data.SavingMode")
      .Value("Minimal", SavingMode::Minimal)
      .Value("Aggresive", SavingMode::Aggresive)
      .Value("ManualOnly", SavingMode::ManualOnly);
  Types::RegisterEnum<SerializationFormat>("Halvorn.Data.SerializationFormat")
      .Value("Binary", SerializationFormat::Binary)
      .Value("Json", SerializationFormat::Json);
  Types::Register<DataContainerDefinition>("Halvorn.Data.Configuration.DataContainerDefinition")
      .Field("providerTypeName", &DataContainerDefinition::providerTypeName)
      .Field("formatterTypeName", &DataContainerDefinition::formatterTypeName)
      .Field("serializationFormat", &DataContainerDefinition::serializationFormat)
      .Field("enableProfileSupport", &DataContainerDefinition::enableProfileSupport);
  Types::Register<PropertyDefinition>("Halvorn.Data.Configuration.PropertyDefinition")
      .Field("key", &PropertyDefinition::key)
      .Field("converters", &PropertyDefinition::converters);
  Types::Register<GeneratedPropertyDefinition>("Halvorn.Data.Configuration.GeneratedPropertyDefinition")
      .Base<PropertyDefinition>();
  Types::Register<GeneratedPropertiesDefinition>("Halvorn.Data.Configuration.GeneratedPropertiesDefinition")
      .Field("generatorId", &GeneratedPropertiesDefinition::generatorId)
      .Field("propertiesDefinitions", &GeneratedPropertiesDefinition::propertiesDefinitions);
  Types::Register<DataContainerConfiguration>("Halvorn.Data.Configuration.DataContainerConfiguration")
      .Field("key", &DataContainerConfiguration::key)
      .Field("initializeAutomatically", &DataContainerConfiguration::initializeAutomatically)
      .Field("uniqueDataIdentifier", &DataContainerConfiguration::uniqueDataIdentifier)
      .Field("savingMode", &DataContainerConfiguration::savingMode)
      .Field("enableSaveBatching", &DataContainerConfiguration::enableSaveBatching)
      .Field("saveBatchingDuration", &DataContainerConfiguration::saveBatchingDuration)
      .Field("serializeOnThread", &DataContainerConfiguration::serializeOnThread)
      .Field("initializeConflictingContainers", &DataContainerConfiguration::initializeConflictingContainers)
      .Field("propertiesDefinitions", &DataContainerConfiguration::propertiesDefinitions)
      .Field("generatedPropertiesDefinitions", &DataContainerConfiguration::generatedPropertiesDefinitions)
      .Field("dataContainerDefinitionHistory", &DataContainerConfiguration::dataContainerDefinitionHistory);
  Types::Register<GeneratedDataContainerConfiguration>("Halvorn.Data.Configuration.GeneratedDataContainerConfiguration")
      .Base<DataContainerConfiguration>()
      .Field("generatorId", &GeneratedDataContainerConfiguration::generatorId);
  Types::RegisterInterface<IProfile>("Halvorn.Data.IProfile");
  Types::Register<ProfileDefinition>("Halvorn.Data.Configuration.ProfileDefinition")
      .Implements<IProfile>()
      .Field("key", &ProfileDefinition::key)
      .Field("uniqueIdentifier", &ProfileDefinition::uniqueIdentifier);
  Types::Register<FormerTypeNameDefinition>("Halvorn.Data.Configuration.FormerTypeNameDefinition")
      .Field("typeName", &FormerTypeNameDefinition::typeName)
      .Field("formerTypeName", &FormerTypeNameDefinition::formerTypeName);
  // The former name lets lookups that include former names still find the node under its earlier
  // namespace.
  Types::Register<DataConfigNode>("Halvorn.Data.Configuration.DataConfigNode")
      .Base<Config::ConfigNode>()
      .Implements<Config::IVersionedConfigNode>()
      .FormerName("Halvorn.Data.Config.DataConfigNode")
      .Field("version", &DataConfigNode::version)
      .Field("allowClear", &DataConfigNode::allowClear)
      .Field("defaultDataContainerKey", &DataConfigNode::defaultDataContainerKey)
      .Field("defaultLocalDataContainerKey", &DataConfigNode::defaultLocalDataContainerKey)
      .Field("defaultCloudDataContainerKey", &DataConfigNode::defaultCloudDataContainerKey)
      .Field("dataContainers", &DataConfigNode::dataContainers)
      .Field("generatedDataContainers", &DataConfigNode::generatedDataContainers)
      .Field("internalDataContainer", &DataConfigNode::internalDataContainer)
      .Field("reinitializeCoreOnProfileSwitch", &DataConfigNode::reinitializeCoreOnProfileSwitch)
      .Field("profiles", &DataConfigNode::profiles)
      .Field("saveAllDataOnDeinitialization", &DataConfigNode::saveAllDataOnDeinitialization)
      .Field("formerTypeNameDefinitions", &DataConfigNode::formerTypeNameDefinitions);
}

void RegisterFormerTypeNames(const DataConfigNode& node) {
  for (const auto& definition : node.formerTypeNameDefinitions) {
    const Engine::TypeInfo* type = Engine::Types::Find(definition.typeName);
    if (!type) {
      // One bad entry does not stop the rest; the loop goes on with the next definition.
      Log::ErrorFormat("Cannot register former type name '{0}': type '{1}' is unknown.", definition.formerTypeName,
                       definition.typeName);
      continue;
    }
    // Skips a name that already leads to this type, so running this again with the same node adds
    // nothing twice. It also covers an entry whose former name equals the present one.
    if (Engine::Types::FindIncludingFormerNames(definition.formerTypeName) == type) continue;
    Engine::Types::AddFormerName(*type, definition.formerTypeName);
  }
}

// The order is part of the contract: it is the order of precedence in
// FindContainersSharingStorage. Null entries are dropped, so callers can dereference each element,
// and the pointers share ownership with the node, so edits through them reach it.
std::vector<DataContainerConfigurationPtr> GetAllDataContainers(const DataConfigNode* node) {
  std::vector<DataContainerConfigurationPtr> all;
  if (!node) return all;
  if (node->internalDataContainer) all.push_back(node->internalDataContainer);
  for (const auto& container : node->dataContainers)
    if (container) all.push_back(container);
  for (const auto& container : node->generatedDataContainers)
    if (container) all.push_back(container);
  return all;
}

// Only the current stack of each container counts, so two containers may share an older stack
// without being refused. The result holds container keys, in list order.
std::vector<std::string> FindContainersSharingStorage(const DataConfigNode& node) {
  std::vector<std::string> refused;
  std::set<std::pair<std::string, std::string>> used;
  for (const auto& container : GetAllDataContainers(&node)) {
    const DataContainerDefinition* stack = container->CurrentDataContainerDefinition();
    // A container with an empty history stores nothing under a provider and so claims no pair.
    if (!stack) continue;
    // The insertion fails when the pair is taken. With A, B and C all on provider P and identifier
    // "0", A claims (P, "0") and both B and C are refused; a D on P with "1" is accepted.
    if (used.emplace(stack->providerTypeName, container->uniqueDataIdentifier).second) continue;
    Log::ErrorFormat(
        "Data container '{0}' uses the data identifier '{1}' of an earlier container with the same provider. "
        "It will not be started.",
        container->key, container->uniqueDataIdentifier);
    refused.push_back(container->key);
  }
  return refused;
}

}  // namespace Halvorn::Data::Configuration
