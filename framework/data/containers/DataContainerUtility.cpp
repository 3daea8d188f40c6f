#include "framework/data/containers/DataContainerUtility.h"

#include "engine/core/TypeRegistry.h"
#include "framework/data/containers/DictionaryDataContainer.h"
#include "framework/data/containers/StringSerializedDataContainer.h"

namespace Halvorn::Data {
namespace {

template <class Container, class Init>
void InitializeNext(std::shared_ptr<std::vector<Container>> list, std::size_t position, Init init,
                    std::function<void(bool)> callback) {
  // Loops while containers answer at once; resumes from the callback when one answers later.
  while (position < list->size()) {
    const Container& container = (*list)[position++];
    if (!container) continue;
    struct Step {
      bool inLoop = true, answered = false, ok = false;
    };
    auto step = std::make_shared<Step>();
    init(*container, [step, list, position, init, callback](bool result) {
      if (step->inLoop) {
        step->answered = true;
        step->ok = result;
        return;
      }
      if (!result) return callback(false);
      InitializeNext(list, position, init, callback);
    });
    step->inLoop = false;
    if (!step->answered) return;
    if (!step->ok) return callback(false);
  }
  callback(true);
}

}  // namespace

DataContainerPtr DataContainerUtility::CreateDataContainer(std::string_view formatterTypeName) {
  const Engine::TypeInfo* type = Engine::Types::Find(formatterTypeName);
  if (!type) {
    Log::Error("Invalid formatter type.");
    return nullptr;
  }
  if (type->IsAssignableTo(Engine::Types::Of<IStringContainerFormatter>()))
    return std::make_shared<StringSerializedDataContainer>();
  if (type->IsAssignableTo(Engine::Types::Of<IDictionaryContainerFormatter>()))
    return std::make_shared<DictionaryDataContainer>();
  return nullptr;
}

DataContainerPtr DataContainerUtility::CreateAndSetupDataContainer(
    std::string_view dataContainerKey, std::shared_ptr<IDataProvider> provider,
    const Configuration::DataConfigNode* dataConfiguration) {
  Configuration::DataContainerConfigurationPtr configuration;
  for (const auto& candidate : Configuration::GetAllDataContainers(dataConfiguration))
    if (candidate->key == dataContainerKey) {
      configuration = candidate;
      break;
    }
  if (!configuration) {
    Log::ErrorFormat("Data Container Config with key '{0}' not found.", std::string(dataContainerKey));
    return nullptr;
  }
  const Configuration::DataContainerDefinition* stack = configuration->CurrentDataContainerDefinition();
  DataContainerPtr container = stack ? CreateDataContainer(stack->formatterTypeName) : nullptr;
  if (!container) {
    Log::Error("Could not create data container from provided config.");
    return nullptr;
  }
  if (!container->SetupProvider(std::move(provider), stack->formatterTypeName, stack->serializationFormat))
    return nullptr;
  return container;
}

DataContainerPtr DataContainerUtility::CreateForStack(const Configuration::DataContainerConfiguration& configuration,
                                                      const Configuration::DataContainerDefinition& stack,
                                                      std::string_view profileIdentifier) {
  DataContainerPtr container = CreateDataContainer(stack.formatterTypeName);
  if (!container) return nullptr;
  container->SetSerializeOnThread(configuration.serializeOnThread);
  if (!container->SetupProvider(configuration.uniqueDataIdentifier, profileIdentifier, &stack)) return nullptr;
  return container;
}

std::vector<std::shared_ptr<IReadonlyDataContainer>> DataContainerUtility::SelectUninitializedDataContainers(
    const DataContainer::ConflictMap& conflicts) {
  std::vector<std::shared_ptr<IReadonlyDataContainer>> selected;
  for (const auto& [key, entry] : conflicts) {
    const bool currentReady = entry.CurrentDataContainer && entry.CurrentDataContainer->IsInitialized();
    const bool alternativeReady = entry.AlternativeDataContainer && entry.AlternativeDataContainer->IsInitialized();
    if (!alternativeReady && entry.AlternativeDataContainer) selected.push_back(entry.AlternativeDataContainer);
    if (!currentReady && entry.CurrentDataContainer) selected.push_back(entry.CurrentDataContainer);
  }
  return selected;
}

void DataContainerUtility::InitializeContainersSequentially(std::vector<DataContainerPtr> containers, bool readOnly,
                                                            std::function<void(bool)> callback) {
  if (!callback) callback = [](bool) {};
  InitializeNext(
      std::make_shared<std::vector<DataContainerPtr>>(std::move(containers)), 0,
      [readOnly](DataContainer& container, std::function<void(bool)> done) {
        container.Initialize(readOnly, std::move(done));
      },
      std::move(callback));
}

void DataContainerUtility::InitializeContainersSequentially(
    std::vector<std::shared_ptr<IReadonlyDataContainer>> containers, std::function<void(bool)> callback) {
  if (!callback) callback = [](bool) {};
  InitializeNext(
      std::make_shared<std::vector<std::shared_ptr<IReadonlyDataContainer>>>(std::move(containers)), 0,
      [](IReadonlyDataContainer& container, std::function<void(bool)> done) { container.Initialize(std::move(done)); },
      std::move(callback));
}

}  // namespace Halvorn::Data
