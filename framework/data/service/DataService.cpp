/*
 * Connects the property registry, the profiles and one controller per configured container, and
 * passes their events on as events of the service. Initialize reads the configuration, hooks up
 * the registry and then creates the controllers, the internal container first because it holds the
 * identifier of the current profile. The registry, the creation defaults and the last loaded
 * profile live in process-wide data, so a new service object carries on with them and can tell
 * that the profile has changed. Callbacks that may arrive late hold a weak token and leave the
 * service alone once it is gone.
 */
#include "framework/data/service/DataService.h"

#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Data {
namespace {

// What outlives one service object: the registry, the values properties were created with, and
// the profile the registry's entries were last loaded for.
struct ProcessData {
  std::shared_ptr<Properties> properties = std::make_shared<Properties>();
  std::map<std::string, std::any, std::less<>> creationDefaults;
  std::optional<std::string> loadedProfile;
};

// A function-local static is built on first use, so it does not depend on the order in which other
// static objects are set up.
ProcessData& Process() {
  static ProcessData data;
  return data;
}

}  // namespace

// Shares the registry instead of creating one, so properties handed out under an earlier service
// object stay the same objects.
DataService::DataService() : properties_(Process().properties) {}

DataService::~DataService() = default;

// Replaces registry, defaults and loaded profile together. A service that already exists keeps the
// old registry through its own shared pointer.
void DataService::ResetForTests() { Process() = ProcessData{}; }

void DataService::Initialize(std::function<void(bool)> callback) {
  dataConfigNode_ = Configuration::DataConfigNode::Read(Core::Config());
  // Former names have to be known before the controllers load, since stored data may still name a
  // type the old way.
  RegisterFormerTypeNames();
  // Dropped first so that a repeated Initialize does not leave two handlers recording and raising
  // the same creation.
  registryConnections_.Clear();
  registryConnections_ += properties_->PropertyCreated.Connect([this](const PropertyDataPtr& record) {
    // Remembers the value at creation, before stored data can replace it;
    // ResetProfileEntriesIfSwitched goes back to it when the profile changes.
    if (record->Property()) Process().creationDefaults[record->Key()] = record->Property()->BoxedValue();
    Raise(PropertyCreated, record->Key());
  });
  registryConnections_ += properties_->PropertyRemoved.Connect(
      [this](const PropertyDataPtr& record) { Raise(PropertyRemoved, record->Key()); });
  properties_->Initialize(dataConfigNode_);
  profiles_.Initialize(dataConfigNode_->profiles);
  CreateControllers();
  if (callback) callback(true);
}

void DataService::RegisterFormerTypeNames() {
  for (const auto& definition : dataConfigNode_->formerTypeNameDefinitions) {
    auto type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(definition.typeName);
    if (!type) {
      Log::WarningFormat(
          "Data Service unable to load type '{0}' from former type name definition. Check 'Data "
          "Config Node'.",
          definition.typeName);
      // One definition that cannot be resolved costs a warning only, and the remaining ones are
      // still registered.
      continue;
    }
    Utility::ReflectionUtility::AddFormerTypeName(*type, definition.formerTypeName);
  }
}

void DataService::CreateControllers() {
  // A patch of the section reaches the controllers' configurations, which are the node's own.
  configUpdated_ = dataConfigNode_->UpdatedExternally.Connect([this] {
    for (const auto& controller : Controllers()) controller->UpdateConfigSettings();
  });
  // The list holds shared pointers, so removing entries below narrows which controllers are
  // created and leaves the configuration node as it is.
  auto configurations = Configuration::GetAllDataContainers(dataConfigNode_.get());
  // Two containers over one stored identifier would overwrite each other's entries.
  for (const auto& refused : Configuration::FindContainersSharingStorage(*dataConfigNode_))
    std::erase_if(configurations, [&](const auto& c) { return c->key == refused; });
  const std::string internalKey = InternalContainerKey();
  if (!internalKey.empty()) {
    auto it = std::find_if(configurations.begin(), configurations.end(),
                           [&](const auto& c) { return c->key == internalKey; });
    if (it != configurations.end()) {
      // Copied out before the erase, which invalidates the iterator. The entry leaves the list so
      // that the loop at the end does not create the same controller again.
      auto internal = *it;
      configurations.erase(it);
      // The internal container gets an empty profile identifier, because the current profile is
      // only known from a property kept in it.
      CreateController(internal, "");
    }
  }
  currentProfileIdentifierProperty_ = nullptr;  // fetched anew over what the internal container loaded
  ProfilePtr profile = profiles_.GetProfileByIdentifier(CurrentProfileIdentifier());
  // An identifier that matches no profile falls back to the empty string.
  const std::string identifier = profile ? profile->UniqueIdentifier() : std::string();
  // Has to come before the other controllers exist, or the reset would overwrite values they have
  // just loaded for the new profile.
  ResetProfileEntriesIfSwitched(identifier);
  for (const auto& configuration : configurations) CreateController(configuration, identifier);
}

void DataService::ResetProfileEntriesIfSwitched(const std::string& profileIdentifier) {
  std::optional<std::string>& loaded = Process().loadedProfile;
  // The first call in a process has nothing to compare with and only records the identifier. After
  // that "a" followed by "a" does nothing, while "a" followed by "b" resets.
  const bool switched = loaded && *loaded != profileIdentifier;
  loaded = profileIdentifier;
  if (!switched) return;
  // One profile's values must never show through in another: entries of containers that keep
  // profiles go back to the values they were created with (or leave the registry when they only
  // ever arrived by loading) before the new profile's values load.
  std::vector<std::string> leaving;
  for (const auto& [key, record] : properties_->PropertyData()) {
    auto configuration = properties_->GetDataContainerConfig(record->CurrentDataContainerKey());
    const auto* stack = configuration ? configuration->CurrentDataContainerDefinition() : nullptr;
    // Entries without a known container, or in one that keeps no profiles, are shared by all
    // profiles and stay. The internal container is left out because the current profile's
    // identifier lives there.
    if (!stack || !stack->enableProfileSupport || configuration->key == InternalContainerKey()) continue;
    auto defaultValue = Process().creationDefaults.find(key);
    // Without a recorded default or a live property there is nothing to go back to, so the entry
    // has to leave.
    if (defaultValue == Process().creationDefaults.end() || !record->Property()) {
      leaving.push_back(key);
      continue;
    }
    try {
      record->Property()->SetBoxedValue(defaultValue->second);
    } catch (const std::exception&) {
      // A default that the property does not accept is handled like a missing one, so that the old
      // profile's value cannot stay behind.
      leaving.push_back(key);
    }
  }
  // Removed only after the loop, because changing the registry's map while walking it could
  // invalidate the iteration.
  for (const auto& key : leaving) properties_->RemoveProperty(key);
}

void DataService::CreateController(const Configuration::DataContainerConfigurationPtr& configuration,
                                   const std::string& profileIdentifier) {
  auto controller = std::make_shared<DataContainerController>(configuration, properties_, profileIdentifier);
  // The controller may call back after the service is destroyed; the weak token is tested before
  // `this` is used.
  std::weak_ptr<void> alive = alive_;
  controller->SetMovedPropertiesSave([this, alive](bool isImmediate, Callback callback) {
    if (!alive.expired()) PerformMovedPropertiesSave(isImmediate, std::move(callback));
  });
  auto slot = std::find_if(dataContainerControllers_.begin(), dataContainerControllers_.end(),
                           [&](const auto& entry) { return entry.first == configuration->key; });
  // A key keeps its place in the list when its controller is replaced. The old connections are
  // keyed by the controller's raw pointer, so they must go while that pointer can still be
  // reached.
  if (slot != dataContainerControllers_.end()) {
    controllerConnections_.erase(slot->second.get());
    slot->second = controller;
  } else {
    dataContainerControllers_.emplace_back(configuration->key, controller);
  }
  // The handlers below capture this copy, so they do not depend on the configuration object
  // staying alive.
  const std::string key = configuration->key;
  Engine::ConnectionGroup& connections = controllerConnections_[controller.get()];
  connections += controller->InitializationSucceeded.Connect(
      [this, key](DataContainerController&) { Raise(ContainerInitializationSucceeded, key); });
  connections += controller->InitializationFailed.Connect(
      [this, key](DataContainerController&) { Raise(ContainerInitializationFailed, key); });
  connections += controller->WillCheckDataConflict.Connect([this] { OnWillCheckDataConflict(); });
  connections += controller->DataConflictChecked.Connect([this] { OnDataConflictChecked(); });
  connections += controller->DataConflict.Connect(
      [this](const std::string& k, const DataContainer::ConflictMap& conflicts, const DataContainer::Action& current,
             const DataContainer::Action& alternative,
             const DataContainer::Action& failed) { OnDataConflict(k, conflicts, current, alternative, failed); });
  connections += controller->DataConflictResolutionFinished.Connect(
      [this](const std::string& k, bool restart, const std::string& error) {
        OnDataConflictResolutionFinished(k, restart, error);
      });
  connections += controller->DataFormatError.Connect([this](const std::string& k) { Raise(DataFormatError, k); });
  // Comes last, so that events raised during initialization already find their handlers connected.
  if (configuration->initializeAutomatically) controller->Initialize(nullptr);
}

void DataService::Deinitialize(std::function<void()> callback) {
  // Ends the recording of defaults and the forwarding of registry events right away, even when a
  // save still has to finish.
  registryConnections_.Clear();
  std::weak_ptr<void> alive = alive_;
  // Runs at once or after the final save, by which time the service may be gone. In that case the
  // controllers are not touched, but the caller still gets its callback.
  auto stop = [this, alive, callback = std::move(callback)] {
    if (!alive.expired()) {
      for (const auto& controller : Controllers()) {
        // Disconnected before it is stopped, so that events raised while stopping no longer reach
        // the service.
        controllerConnections_.erase(controller.get());
        controller->Deinitialize();
      }
      configUpdated_.Disconnect();
    }
    if (callback) callback();
  };
  if (dataConfigNode_ && dataConfigNode_->saveAllDataOnDeinitialization) {
    // The result of the save is ignored: the containers are stopped whether or not it succeeded.
    SaveAll([stop](bool) { stop(); });
    return;
  }
  stop();
}

std::vector<DataContainerControllerPtr> DataService::Controllers() const {
  // Returns a copy, so callers can loop over it while the service's own list changes, and the
  // controllers stay alive meanwhile.
  std::vector<DataContainerControllerPtr> controllers;
  for (const auto& entry : dataContainerControllers_) controllers.push_back(entry.second);
  return controllers;
}

DataContainerControllerPtr DataService::GetController(std::string_view containerKey) const {
  for (const auto& [key, controller] : dataContainerControllers_)
    if (key == containerKey) return controller;
  return nullptr;
}

std::string DataService::CurrentProfileKey() const {
  // Reading the identifier may fetch and cache its property, which a const method could not do
  // directly. The key is empty when the identifier matches no profile.
  auto self = const_cast<DataService*>(this);
  ProfilePtr profile = profiles_.GetProfileByIdentifier(self->CurrentProfileIdentifier());
  return profile ? profile->Key() : std::string();
}

std::string DataService::DefaultContainerKey() const {
  return dataConfigNode_ ? dataConfigNode_->defaultDataContainerKey : std::string();
}
std::string DataService::DefaultLocalContainerKey() const {
  return dataConfigNode_ ? dataConfigNode_->defaultLocalDataContainerKey : std::string();
}
std::string DataService::DefaultCloudContainerKey() const {
  return dataConfigNode_ ? dataConfigNode_->defaultCloudDataContainerKey : std::string();
}
std::string DataService::InternalContainerKey() const {
  return dataConfigNode_ && dataConfigNode_->internalDataContainer ? dataConfigNode_->internalDataContainer->key
                                                                   : std::string();
}

bool DataService::IsContainerInitialized(std::string_view containerKey) const {
  auto controller = GetController(containerKey);
  return controller && controller->IsInitialized();
}

bool DataService::IsContainerInitializing(std::string_view containerKey) const {
  auto controller = GetController(containerKey);
  return controller && controller->IsInitializing();
}

bool DataService::IsContainerAvailable(std::string_view containerKey) const {
  auto controller = GetController(containerKey);
  // A controller that runs on a fallback provider counts as not available, and so does an unknown
  // key.
  return controller && !controller->IsFallbackProvider();
}

bool DataService::HasContainer(std::string_view containerKey) const {
  // Asks the configuration and not the controllers, so it is also true for a container that got no
  // controller because it shares storage with another.
  for (const auto& configuration : Configuration::GetAllDataContainers(dataConfigNode_.get()))
    if (configuration->key == containerKey) return true;
  return false;
}

bool DataService::IsDataFormatCorrect(std::string_view containerKey) const {
  auto controller = GetController(containerKey);
  // An unknown key counts as correct, since no corrupted data is known for it.
  return !controller || !controller->IsDataCorrupted();
}

std::shared_ptr<IDataProvider> DataService::GetDataProvider(std::string_view dataContainerKey) const {
  auto controller = GetController(dataContainerKey);
  return controller ? controller->DataProvider() : nullptr;
}

void DataService::InitializeDataContainer(const std::string& containerKey, Callback callback) {
  // The checks run from the general to the specific, and each refusal still answers the callback
  // with false, so a caller is not left waiting.
  if (!IsInitialized()) {
    Log::WarningFormat("Cannot initialize data container '{0}'. Data module is not yet initialized.", containerKey);
    return Answer(callback, false);
  }
  auto controller = GetController(containerKey);
  if (!controller) {
    Log::WarningFormat("Cannot initialize data container '{0}'. Container with this key not found.", containerKey);
    return Answer(callback, false);
  }
  if (controller->IsInitializing()) {
    Log::WarningFormat("Cannot initialize data container '{0}' while it's being initialized.", containerKey);
    return Answer(callback, false);
  }
  controller->Initialize(std::move(callback));
}

void DataService::DeinitializeDataContainer(const std::string& containerKey, Callback callback) {
  if (!IsInitialized()) {
    Log::WarningFormat("Cannot deinitialize data container '{0}'. Data module is not initialized.", containerKey);
    return Answer(callback, false);
  }
  auto controller = GetController(containerKey);
  if (!controller) {
    Log::WarningFormat("Cannot deinitialize data container '{0}'. Container with this key not found.", containerKey);
    return Answer(callback, false);
  }
  if (controller->IsInitializing()) {
    Log::WarningFormat("Cannot deinitialize data container '{0}' while it's being initialized.", containerKey);
    return Answer(callback, false);
  }
  // The controller and its connections stay in place, unlike in Deinitialize, so
  // InitializeDataContainer can start the same container again.
  controller->Deinitialize();
  Answer(callback, true);
}

void DataService::CanSave(const std::string& containerKey, KeyCallback callback) {
  if (!IsInitialized()) {
    Log::WarningFormat("Cannot save data of data container '{0}' until all data containers are initialized",
                       containerKey);
    return Answer(callback, containerKey, false);
  }
  auto controller = GetController(containerKey);
  if (!controller) return Answer(callback, containerKey, false);
  // Captures the key and the callback by value and no `this`, so a late answer does not depend on
  // the service still being there.
  controller->CanSave([containerKey, callback = std::move(callback)](bool result) {
    if (callback) callback(containerKey, result);
  });
}

std::shared_ptr<SmartProperty<std::string>> DataService::CurrentProfileIdentifierProperty() {
  // Fetched once and then cached. CreateControllers clears the cache after creating the internal
  // container, so the next call asks the registry again; the default is an empty identifier.
  if (!currentProfileIdentifierProperty_)
    currentProfileIdentifierProperty_ = properties_->GetProperty<std::string>(
        CurrentProfileIdentifierPropertyKey, std::string(), ContainerKey{InternalContainerKey()});
  return currentProfileIdentifierProperty_;
}

std::string DataService::CurrentProfileIdentifier() { return CurrentProfileIdentifierProperty()->Value(); }

void DataService::SetCurrentProfileIdentifier(const std::string& identifier) {
  // Only stores the choice. The containers receive a profile identifier when CreateController
  // runs, so the entries are reset and loaded for the new profile when the controllers are created
  // again.
  CurrentProfileIdentifierProperty()->SetValue(identifier);
  SaveProperty(std::string(CurrentProfileIdentifierPropertyKey), nullptr);
}

}  // namespace Halvorn::Data
