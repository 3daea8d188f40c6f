#include "framework/data/config/DataConfigNode.h"

#include <set>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "framework/core/Log.h"

namespace Halvorn::Data::Configuration {
namespace {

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
  dataContainers.push_back(MakeContainer("Local", "0", SavingMode::Minimal, true,
                                         {std::string(DefaultProviderTypeName), std::string(StringFormatterTypeName),
                                          SerializationFormat::Binary, true}));
  internalDataContainer = MakeContainer("Internal", "-1", SavingMode::ManualOnly, false,
                                        {std::string(DefaultProviderTypeName),
                                         std::string(DictionaryFormatterTypeName), SerializationFormat::Json, false});
  defaultDataContainerKey = dataContainers.front()->key;
  defaultLocalDataContainerKey = dataContainers.front()->key;
}

bool DataConfigNode::UpgradeVersion() {
  if (version > 0) return false;
  bool changed = false;
  for (const auto& container : dataContainers) {
    if (!container) continue;
    for (auto& stack : container->dataContainerDefinitionHistory) {
      if (Engine::Types::Find(stack.providerTypeName)) continue;
      const Engine::TypeInfo* type = Engine::Types::FindByFormerName(stack.providerTypeName);
      if (!type) continue;
      stack.providerTypeName = type->FullName();
      changed = true;
    }
  }
  return changed;
}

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

std::vector<std::string> FindContainersSharingStorage(const DataConfigNode& node) {
  std::vector<std::string> refused;
  std::set<std::pair<std::string, std::string>> used;
  for (const auto& container : GetAllDataContainers(&node)) {
    const DataContainerDefinition* stack = container->CurrentDataContainerDefinition();
    if (!stack) continue;
    if (used.emplace(stack->providerTypeName, container->uniqueDataIdentifier).second) continue;
    Log::ErrorFormat("Data container '{0}' uses the data identifier '{1}' of an earlier container with the same provider. "
                     "It will not be started.",
                     container->key, container->uniqueDataIdentifier);
    refused.push_back(container->key);
  }
  return refused;
}

}  // namespace Halvorn::Data::Configuration
