#pragma once
// The framework service that keeps the player's persisted values (Core::Data()): one container
// controller per configured container over the process's one property registry, the profiles and
// the data-conflict state. It starts asynchronously after the logger configurator: the internal
// container first (it holds the current profile's identifier), then the others with that profile.
//
// The registry lives for the process: a restarted framework's new service adopts it, so every
// property a caller holds stays live and saved across a profile switch or a clear-and-restart.

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/IDataService.h"
#include "framework/core/threads/Semaphore.h"
#include "framework/data/controller/DataContainerController.h"
#include "framework/data/service/DataConflict.h"
#include "framework/data/service/Profiles.h"

namespace Halvorn::Data {

// Low-level access to a container's provider.
class Data {
 public:
  virtual ~Data() = default;
  // Null when there is no controller for the key or it has no container yet.
  virtual std::shared_ptr<IDataProvider> GetDataProvider(std::string_view dataContainerKey) const = 0;
};

class DataService : public AsyncCoreService, public IDataService, public Data {
 public:
  static constexpr std::string_view CurrentProfileIdentifierPropertyKey = "dataServiceCurrentProfileId";

  DataService();
  ~DataService() override;

  static void RegisterTypes();
  // Forgets the process's registry; for tests that need a fresh process.
  static void ResetForTests();

  std::string CurrentProfileKey() const override;
  std::string DefaultContainerKey() const override;
  std::string DefaultLocalContainerKey() const override;
  std::string DefaultCloudContainerKey() const override;
  std::string InternalContainerKey() const override;
  bool IsContainerInitialized(std::string_view containerKey) const override;
  std::shared_ptr<SmartProperty<std::string>> GetTextProperty(std::string_view key, const std::string& defaultValue,
                                                              const ContainerKey& dataContainerKey) override {
    return GetProperty<std::string>(key, defaultValue, dataContainerKey);
  }
  std::shared_ptr<SmartProperty<int>> GetIntegerProperty(std::string_view key, int defaultValue,
                                                         const ContainerKey& dataContainerKey) override {
    return GetProperty<int>(key, defaultValue, dataContainerKey);
  }
  bool IsContainerInitializing(std::string_view containerKey) const override;
  using IDataService::InitializeDataContainer;
  void InitializeDataContainer(const std::string& containerKey, Callback callback) override;
  using IDataService::DeinitializeDataContainer;
  void DeinitializeDataContainer(const std::string& containerKey, Callback callback) override;
  using IDataService::DeleteProperty;
  void DeleteProperty(const std::string& key, Callback callback) override;
  using IDataService::DeleteProperties;
  void DeleteProperties(const std::vector<std::string>& keys, Callback callback) override;
  bool IsContainerAvailable(std::string_view containerKey) const override;
  bool HasContainer(std::string_view containerKey) const override;
  void CanSave(const std::string& containerKey, KeyCallback callback) override;
  using IDataService::SaveAll;
  void SaveAll(Callback callback) override { SaveAllInternal(false, std::move(callback)); }
  using IDataService::SaveAllImmediately;
  void SaveAllImmediately(Callback callback) override { SaveAllInternal(true, std::move(callback)); }
  using IDataService::Save;
  void Save(const std::string& containerKey, KeyCallback callback) override {
    SaveInternal(containerKey, false, std::move(callback));
  }
  using IDataService::SaveImmediately;
  void SaveImmediately(const std::string& containerKey, KeyCallback callback) override {
    SaveInternal(containerKey, true, std::move(callback));
  }
  using IDataService::SaveProperty;
  void SaveProperty(const std::string& propertyKey, KeyCallback callback) override {
    SavePropertyInternal(propertyKey, false, std::move(callback));
  }
  using IDataService::SavePropertyImmediately;
  void SavePropertyImmediately(const std::string& propertyKey, KeyCallback callback) override {
    SavePropertyInternal(propertyKey, true, std::move(callback));
  }
  void SwitchProfile(const std::string& profileKey) override;
  void GetProfileState(const std::string& profileKey, ProfileStateCallback callback) override;
  void GetProfileState(const std::string& profileKey, const std::string& containerKey,
                       ProfileStateCallback callback) override;
  void GetProfilesStates(ProfilesStatesCallback callback) override;
  void ClearProfileData(const std::string& profileKey, Callback callback) override;
  void ClearProfileData(const std::string& profileKey, const std::string& containerKey, Callback callback) override;
  std::vector<std::string> GetProfilesKeys() const override { return profiles_.GetProfilesKeys(); }
  ProfilePtr GetProfile(const std::string& profileKey) const override { return profiles_.GetProfile(profileKey); }
  std::vector<ProfilePtr> GetProfiles() const override { return profiles_.GetProfiles(); }
  using IDataService::ClearAll;
  void ClearAll(Callback callback) override;
  using IDataService::Clear;
  void Clear(const std::string& containerKey, Callback callback) override;
  bool IsDataFormatCorrect(std::string_view containerKey) const override;

  std::shared_ptr<IDataProvider> GetDataProvider(std::string_view dataContainerKey) const override;

  // Saves the containers that properties moved between, destinations first, without batching.
  void PerformMovedPropertiesSave(bool isImmediate, Callback callback);
  std::string CurrentProfileIdentifier();
  void SetCurrentProfileIdentifier(const std::string& identifier);
  std::shared_ptr<SmartProperty<std::string>> CurrentProfileIdentifierProperty();

  const std::shared_ptr<Configuration::DataConfigNode>& DataConfig() const { return dataConfigNode_; }
  DataContainerControllerPtr GetController(std::string_view containerKey) const;

 protected:
  void Initialize(std::function<void(bool)> callback) override;
  void Deinitialize(std::function<void()> callback) override;

 private:
  // Start and stop without a callback stay AsyncCoreService's, reached through ICoreServiceBase;
  // named here so that the overloads above do not hide them.
  using ICoreServiceBase::Deinitialize;
  using ICoreServiceBase::Initialize;
  std::shared_ptr<Properties> PropertyRegistry() const override { return properties_; }
  void ClearAllThenRestart(Callback callback) override;
  void ClearThenRestart(const std::string& containerKey, Callback callback) override;

 private:
  // It raises the events of both its interfaces.
  using Engine::EventSource<IAsyncCoreService>::Raise;
  using Engine::EventSource<IDataService>::Raise;

  void RegisterFormerTypeNames();
  void CreateControllers();
  void CreateController(const Configuration::DataContainerConfigurationPtr& configuration,
                        const std::string& profileIdentifier);
  void ResetProfileEntriesIfSwitched(const std::string& profileIdentifier);
  void DisconnectController(const DataContainerController& controller);
  std::vector<DataContainerControllerPtr> Controllers() const;

  void SaveAllInternal(bool isImmediate, Callback callback);
  // Raises the events of one finished container save.
  void ReportContainerSave(const std::string& key, bool success, const std::string& error);
  void SaveInternal(const std::string& containerKey, bool isImmediate, KeyCallback callback);
  void SavePropertyInternal(const std::string& propertyKey, bool isImmediate, KeyCallback callback);
  void SaveSequential(std::shared_ptr<std::vector<std::string>> keys, std::size_t index, bool isImmediate,
                      Callback callback);
  void DeleteGroups(std::shared_ptr<std::vector<std::pair<std::string, std::vector<std::string>>>> groups,
                    std::size_t index, Callback callback);
  bool CanClear() const;
  void AfterClear();
  static void RestartFramework(std::function<void()> then);
  void AskProfileEmpty(const std::string& identifier, std::size_t index,
                       std::function<void(bool success, bool isEmpty)> done);

  void OnWillCheckDataConflict();
  void OnDataConflict(const std::string& containerKey, const DataContainer::ConflictMap& conflicts,
                      const DataContainer::Action& useCurrent, const DataContainer::Action& useAlternative,
                      const DataContainer::Action& failed);
  void OnDataConflictChecked();
  void OnDataConflictResolutionFinished(const std::string& containerKey, bool requiresCoreRestart,
                                        const std::string& error);
  void SignalPendingDataConflict();
  void SignalDataConflictLegacy(const std::shared_ptr<Halvorn::Data::DataConflict>& conflict);

  std::shared_ptr<Properties> properties_;
  // Insertion order; an entry is replaced by key and never removed.
  std::vector<std::pair<std::string, DataContainerControllerPtr>> dataContainerControllers_;
  Profiles profiles_;
  std::shared_ptr<SmartProperty<std::string>> currentProfileIdentifierProperty_;
  std::shared_ptr<Configuration::DataConfigNode> dataConfigNode_;
  std::shared_ptr<Halvorn::Data::DataConflict> pendingDataConflict_;
  std::shared_ptr<DataConflictResolutionStatus> pendingDataConflictResolutionStatus_;
  Semaphore dataConflictCheck_;

  Engine::ConnectionGroup registryConnections_;
  Engine::ScopedConnection configUpdated_;
  std::map<const DataContainerController*, Engine::ConnectionGroup> controllerConnections_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Halvorn::Data
