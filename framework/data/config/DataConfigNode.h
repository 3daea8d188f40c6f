#pragma once
// The "data" configuration section: the containers with their storage stacks, the framework's
// internal container, the profiles, former type names and a few switches. Construction gives the
// code defaults (containers "Local" and "Internal"); the section's values replace them key by key.
// Read through the configuration, it is the live node of the section: patches are written into it
// and it raises UpdatedExternally.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/config/ConfigNodeInterfaces.h"
#include "framework/data/config/DataContainerConfiguration.h"

namespace Halvorn::Data {

class IProfile {
 public:
  virtual ~IProfile() = default;
  virtual const std::string& Key() const = 0;
  virtual const std::string& UniqueIdentifier() const = 0;
};

}  // namespace Halvorn::Data

namespace Halvorn::Data::Configuration {

class ProfileDefinition : public IProfile {
 public:
  std::string key;
  std::string uniqueIdentifier;

  const std::string& Key() const override { return key; }
  const std::string& UniqueIdentifier() const override { return uniqueIdentifier; }
};

struct FormerTypeNameDefinition {
  std::string typeName;
  std::string formerTypeName;
};

class DataConfigNode : public Config::ConfigNode, public Config::IVersionedConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "data";
  static constexpr std::string_view DefaultNodeFileName = "Data Config Node";
  static constexpr std::string_view DefaultProviderTypeName = "Halvorn.Data.PreferencesDataProvider";
  static constexpr std::string_view StringFormatterTypeName =
      "Halvorn.Data.StringContainerToDictionaryProviderFormatter";
  static constexpr std::string_view DictionaryFormatterTypeName = "Halvorn.Data.DictionaryContainerFormatter";

  DataConfigNode();
  ~DataConfigNode() override = default;

  // The live node of the "data" section of `config`; a node of the code defaults, which no patch
  // reaches, when there is no configuration or no such section.
  static std::shared_ptr<DataConfigNode> Read(const std::shared_ptr<Config::Config>& config);
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }
  bool SupportsGoogleSheets() const override { return false; }
  // Runs UpgradeVersion, so that a section read from the configuration names present types.
  void OnDeserialization(const void* sender) override;

  // Replaces provider type names known only under a former name by the present names, in the
  // stacks of `dataContainers`, when `version` is 0 or less. True when a name changed.
  bool UpgradeVersion() override;

  int version = CurrentVersion;
  bool allowClear = true;
  std::string defaultDataContainerKey;
  std::string defaultLocalDataContainerKey;
  std::string defaultCloudDataContainerKey;
  std::vector<DataContainerConfigurationPtr> dataContainers;
  std::vector<std::shared_ptr<GeneratedDataContainerConfiguration>> generatedDataContainers;
  DataContainerConfigurationPtr internalDataContainer;
  bool reinitializeCoreOnProfileSwitch = true;
  // Empty means the single default profile.
  std::vector<ProfileDefinition> profiles;
  bool saveAllDataOnDeinitialization = false;
  std::vector<FormerTypeNameDefinition> formerTypeNameDefinitions;

 private:
  static constexpr int CurrentVersion = 1;
};

// Every container of `node`: the internal one (when present), then `dataContainers`, then
// `generatedDataContainers`. Computed from the node given on every call; null gives an empty list.
std::vector<DataContainerConfigurationPtr> GetAllDataContainers(const DataConfigNode* node);

// Adds each former type name of the node to its type in the registry, so that stored and
// configured names written under it resolve. An unknown present name is an error.
void RegisterFormerTypeNames(const DataConfigNode& node);

// The containers that may not start because an earlier container of the list already stores its
// data under the same provider and unique identifier (the two would overwrite each other's
// entries). Each refusal is logged as an error.
std::vector<std::string> FindContainersSharingStorage(const DataConfigNode& node);

}  // namespace Halvorn::Data::Configuration
