#pragma once
// Choosing the container kind for a formatter, building a set-up container for a configured
// container, and initializing a list of containers strictly one after the other.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/data/config/DataConfigNode.h"
#include "framework/data/containers/DataContainer.h"

namespace Halvorn::Data {

class DataContainerUtility {
 public:
  // The string kind when the formatter type is a string formatter, else the dictionary kind
  // when it is a dictionary formatter, else null. An unknown name is an error.
  static DataContainerPtr CreateDataContainer(std::string_view formatterTypeName);

  // A container of `dataContainerKey` (looked up in `dataConfiguration`) over `provider`, set up
  // with its current stack; null, logged, when any step fails.
  static DataContainerPtr CreateAndSetupDataContainer(std::string_view dataContainerKey,
                                                      std::shared_ptr<IDataProvider> provider,
                                                      const Configuration::DataConfigNode* dataConfiguration);
  // A container for one stack of `configuration`, its provider made from the stack's type name;
  // null when set-up failed, so that a half-built container is never used.
  static DataContainerPtr CreateForStack(const Configuration::DataContainerConfiguration& configuration,
                                         const Configuration::DataContainerDefinition& stack,
                                         std::string_view profileIdentifier);

  // The containers of the conflicts that are not initialized, alternative before current.
  static std::vector<std::shared_ptr<IReadonlyDataContainer>> SelectUninitializedDataContainers(
      const DataContainer::ConflictMap& conflicts);

  // Initializes each container after the previous one reported success; null entries are
  // skipped; the first failure ends the walk with false.
  static void InitializeContainersSequentially(std::vector<DataContainerPtr> containers, bool readOnly,
                                               std::function<void(bool)> callback);
  static void InitializeContainersSequentially(std::vector<DataContainerPtr> containers,
                                               std::function<void(bool)> callback) {
    InitializeContainersSequentially(std::move(containers), false, std::move(callback));
  }
  static void InitializeContainersSequentially(std::vector<std::shared_ptr<IReadonlyDataContainer>> containers,
                                               std::function<void(bool)> callback);
};

}  // namespace Halvorn::Data
