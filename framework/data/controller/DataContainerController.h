#pragma once
// Runs one configured data container for the data service: builds its storage stack (falling
// back to the default stack when the configured provider is unavailable), loads the stored
// properties into the registry (migrating data of earlier stacks and converting old formats),
// saves on the triggers of its saving mode and on request, deletes, and marks the container
// corrupted when its stored data cannot be read. Main thread only.
//
// Every callback may be null. A refused save or delete answers false (with the refusal text for
// saves) and changes nothing.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/services/ISceneBehaviourHostService.h"
#include "framework/data/containers/DataContainer.h"
#include "framework/data/controller/SaveRequestBatcher.h"
#include "framework/data/property/Properties.h"

namespace Halvorn::Data {

class DataContainerController {
 public:
  using Callback = std::function<void(bool)>;
  using SaveCallback = DataContainer::SaveCallback;
  using PropertySaveCallback = DataContainer::PropertySaveCallback;
  using ConfigurationPtr = Configuration::DataContainerConfigurationPtr;
  using HostPtr = std::shared_ptr<Hostix::ISceneBehaviourHostService>;
  // The data service's moved-properties save: (isImmediate, callback).
  using MovedPropertiesSave = std::function<void(bool, Callback)>;

  // Null arguments are programming errors (Exceptions::Throw); such a controller does nothing.
  DataContainerController(ConfigurationPtr dataContainerConfiguration, std::shared_ptr<Properties> properties,
                          std::string profileIdentifier);
  ~DataContainerController();
  DataContainerController(const DataContainerController&) = delete;
  DataContainerController& operator=(const DataContainerController&) = delete;

  const std::string& Key() const;
  std::shared_ptr<IDataProvider> DataProvider() const { return dataContainer_ ? dataContainer_->Provider() : nullptr; }
  const DataContainerPtr& Container() const { return dataContainer_; }
  const std::string& ProfileIdentifier() const { return profileIdentifier_; }
  bool IsDataCorrupted() const { return isDataCorrupted_; }
  bool IsInitializing() const { return isInitializing_; }
  bool IsFallbackProvider() const { return isFallbackProvider_; }
  bool IsInitialized() const { return dataContainer_ && !isDataCorrupted_ && dataContainer_->IsInitialized(); }
  const SaveRequestBatcher& Batcher() const { return saveBatcher_; }

  // Where the pause, quit and late-frame events come from; Core::SceneBehaviourHost() when unset.
  void SetSceneHost(HostPtr host) { sceneHost_ = std::move(host); }
  HostPtr SceneHost() const;
  // Used in place of the container's own save while properties have moved to or from it.
  void SetMovedPropertiesSave(MovedPropertiesSave save) { movedPropertiesSave_ = std::move(save); }
  // Real seconds since start-up for the batching window.
  void SetRealtimeClock(SaveRequestBatcher::Clock clock) { saveBatcher_.SetClock(std::move(clock)); }

  void Initialize(Callback callback);
  void Deinitialize();
  // Takes a changed saving mode (attaching the triggers again) and, while the container runs, the
  // batching settings.
  void UpdateConfigSettings();

  void IsProfileEmpty(std::string_view profileIdentifier, IDataProvider::ProfileEmptyCallback callback);
  void ClearProfileData(std::string_view profileIdentifier, Callback callback);
  void CanSave(Callback callback);

  void DeleteProperty(const std::string& key, bool forceSynchronousSerialization, Callback callback);
  void DeleteProperties(const std::vector<std::string>& keys, bool forceSynchronousSerialization, Callback callback);
  void DeleteAllProperties(Callback callback);

  void FilterAndSaveProperties(bool isImmediate, SaveCallback callback);
  void FilterAndSavePropertiesInternal(bool forceSynchronousSerialization, SaveCallback callback);
  void SaveProperties(const std::vector<PropertyDataPtr>& propertiesData, bool forceSynchronousSerialization,
                      SaveCallback callback);
  void SaveProperty(const PropertyDataPtr& propertyData, bool isImmediate, PropertySaveCallback callback);

  // The registry's records whose current container is this one, in registry order.
  PropertyDataMap FilterProperties() const;

  Engine::Event<DataContainerController, DataContainerController&> InitializationSucceeded;
  Engine::Event<DataContainerController, DataContainerController&> InitializationFailed;
  Engine::Event<DataContainerController, const std::string&> DataFormatError;
  Engine::Event<DataContainerController> WillCheckDataConflict;
  Engine::Event<DataContainerController> DataConflictChecked;
  // (container key, conflicting copies by profile, use current, use alternative, resolution failed)
  Engine::Event<DataContainerController, const std::string&, const DataContainer::ConflictMap&,
                const DataContainer::Action&, const DataContainer::Action&, const DataContainer::Action&>
      DataConflict;
  // (container key, requires a restart of the framework, error text)
  Engine::Event<DataContainerController, const std::string&, bool, const std::string&> DataConflictResolutionFinished;

 private:
  void CreateDataContainer();
  DataContainerPtr BuildContainer(const Configuration::DataContainerDefinition* definition) const;
  void TryInitializeDataContainer(bool isSuccessful, const Callback& callback);
  bool TryLoadContainerDataIntoProperties();
  bool TryLoadPreviousProviderData(PropertyDataMap& data) const;
  void SetProperties(const PropertyDataMap& data);
  void SetProperty(const std::string& key, const PropertyDataPtr& propertyData);
  void UpdatePropertyFormat(const std::vector<std::string>& converters, PropertyData& propertyData) const;

  void AttachSaveEvents();
  void DetachSaveEvents();
  void WatchProperty(const PropertyDataPtr& propertyData);
  void SaveContainer();
  void SavePropertyForAggressiveMode(const PropertyDataPtr& propertyData);
  void OnPropertyCreated(const PropertyDataPtr& propertyData);
  void OnPropertyRemoved(const PropertyDataPtr& propertyData);
  void OnDataUpdated();
  void OnPropertyDataUpdated(const std::string& propertyKey);
  void MarkCorrupted();
  bool Belongs(const PropertyData& propertyData) const { return propertyData.CurrentDataContainerKey() == Key(); }
  bool CanSaveProperties(std::string& error) const;
  bool IsAggressive() const;
  void SavePropertyInternal(const PropertyDataPtr& propertyData, bool forceSynchronousSerialization,
                            PropertySaveCallback callback);

  friend class SaveRequestBatcher;

  DataContainerPtr dataContainer_;
  ConfigurationPtr dataContainerConfiguration_;
  std::shared_ptr<Properties> properties_;
  SaveRequestBatcher saveBatcher_;
  bool isSettingProperties_ = false;
  bool isDataCorrupted_ = false;
  SavingMode currentSavingMode_ = SavingMode::Minimal;
  std::function<void(bool)> currentSerializationErrorResponse_;
  std::string profileIdentifier_;
  bool isInitializing_ = false;
  bool isFallbackProvider_ = false;
  HostPtr sceneHost_;
  MovedPropertiesSave movedPropertiesSave_;

  Engine::ConnectionGroup hostConnections_;
  Engine::ConnectionGroup registryConnections_;
  std::map<std::string, Engine::ScopedConnection, std::less<>> watchedProperties_;
  Engine::ConnectionGroup updateConnections_;
  Engine::ConnectionGroup conflictConnections_;
  // Expires with the controller, so that a late container answer can tell it is gone.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

using DataContainerControllerPtr = std::shared_ptr<DataContainerController>;

}  // namespace Halvorn::Data
