// The controller's save triggers, saves and deletes.

#include "framework/core/logging/Log.h"
#include "framework/data/controller/DataContainerController.h"

namespace Halvorn::Data {
namespace {

std::string_view SavingModeName(SavingMode mode) {
  switch (mode) {
    case SavingMode::Minimal:
      return "Minimal";
    case SavingMode::Aggresive:
      return "Aggresive";
    case SavingMode::ManualOnly:
      return "ManualOnly";
  }
  return "Unknown";
}

}  // namespace

// A missing configuration counts as not aggressive. The create and remove handlers ask again on
// each event instead of relying on the mode that was read when they were attached.
bool DataContainerController::IsAggressive() const {
  return dataContainerConfiguration_ && dataContainerConfiguration_->savingMode == SavingMode::Aggresive;
}

// Needs the configuration and the registry to be set, as both are dereferenced unchecked.
// ManualOnly connects nothing, Minimal connects pause and quit, and Aggresive adds the registry
// events and a watch on each property. Connections are added to the lists, so call
// DetachSaveEvents before attaching again, or one event would trigger two saves.
void DataContainerController::AttachSaveEvents() {
  const SavingMode mode = dataContainerConfiguration_->savingMode;
  Log::InfoFormat("Attach events for '{0}'. Saving mode is '{1}'", Key(), std::string(SavingModeName(mode)));
  if (mode == SavingMode::ManualOnly) return;
  if (auto host = SceneHost()) {
    hostConnections_ += host->ApplicationPause.Connect([this](bool paused) {
      // The event also fires with false when the application resumes, and there is nothing to save
      // then.
      if (paused) SaveContainer();
    });
    hostConnections_ += host->ApplicationQuit.Connect([this] { SaveContainer(); });
  }
  if (mode != SavingMode::Aggresive) return;
  registryConnections_ +=
      properties_->PropertyCreated.Connect([this](const PropertyDataPtr& p) { OnPropertyCreated(p); });
  registryConnections_ +=
      properties_->PropertyRemoved.Connect([this](const PropertyDataPtr& p) { OnPropertyRemoved(p); });
  // Records that were in the registry before PropertyCreated was connected would otherwise never
  // be watched.
  for (const auto& [key, record] : properties_->PropertyData())
    if (Belongs(*record)) WatchProperty(record);
}

void DataContainerController::DetachSaveEvents() {
  hostConnections_.Clear();
  registryConnections_.Clear();
  watchedProperties_.clear();
}

// Connections are kept by property key, so watching a second record under the same key replaces
// the first one's connection.
void DataContainerController::WatchProperty(const PropertyDataPtr& propertyData) {
  // The handler is stored in the record's own event. A strong pointer there would make the record
  // keep itself alive.
  std::weak_ptr<PropertyData> weak = propertyData;
  watchedProperties_[propertyData->Key()] = propertyData->PropertyUpdated.Connect([this, weak](PropertyData& record) {
    auto shared = weak.lock();
    // Ownership is tested at the time of the change, because a property can move to another
    // container after it was watched.
    if (!shared || !Belongs(record)) return;
    Log::InfoFormat("Saving property '{0}' in container '{1}' because its value changed.", record.Key(), Key());
    SavePropertyForAggressiveMode(shared);
  });
}

void DataContainerController::OnPropertyCreated(const PropertyDataPtr& propertyData) {
  if (!propertyData || !Belongs(*propertyData) || !IsAggressive()) return;
  Log::InfoFormat("Saving property '{0}' in container '{1}' because it was just created.", propertyData->Key(), Key());
  SavePropertyForAggressiveMode(propertyData);
  // Drops a connection left from an earlier record with this key before the new record is watched.
  watchedProperties_.erase(propertyData->Key());
  WatchProperty(propertyData);
}

// The record has already left the registry here, so this deletes the stored entry. When that
// succeeds, DeleteProperty calls RemoveProperty once more, which finds no such key and raises no
// event, so the two do not call each other endlessly.
void DataContainerController::OnPropertyRemoved(const PropertyDataPtr& propertyData) {
  if (!propertyData || !Belongs(*propertyData) || !IsAggressive()) return;
  watchedProperties_.erase(propertyData->Key());
  DeleteProperty(propertyData->Key(), true, nullptr);
}

// Once a property has moved into or out of this container, the save is handed to
// movedPropertiesSave_ if one is set, because a move concerns the data of two containers.
void DataContainerController::SaveContainer() {
  if (properties_->WasPropertyMovedToOrFromContainer(Key()) && movedPropertiesSave_) {
    movedPropertiesSave_(true, nullptr);
    return;
  }
  // The process may not run on after a pause or quit, so the save must not wait for a batching
  // window. With batching enabled, the immediate request also flushes what is waiting.
  FilterAndSaveProperties(true, nullptr);
}

// Chooses between the moved-properties save and a plain one as SaveContainer does, but goes
// straight to SavePropertyInternal. These saves therefore neither wait in the batcher nor flush
// it.
void DataContainerController::SavePropertyForAggressiveMode(const PropertyDataPtr& propertyData) {
  if (properties_->WasPropertyMovedToOrFromContainer(Key()) && movedPropertiesSave_) {
    movedPropertiesSave_(true, nullptr);
    return;
  }
  SavePropertyInternal(propertyData, true, nullptr);
}

// The common gate of the save paths. `error` is written only when the result is false, and true
// also guarantees that dataContainer_ is not null, which the callers rely on when they dereference
// it.
bool DataContainerController::CanSaveProperties(std::string& error) const {
  if (isDataCorrupted_) {
    error = "Trying to save properties of data container '" + Key() +
            "'. Saving is not possible after data has been corrupted.";
    Log::Error(error);
    return false;
  }
  if (!dataContainer_ || !dataContainer_->IsInitialized()) {
    error = "Trying to save data container '" + Key() + "' before it is initialized.";
    Log::Warning(error);
    return false;
  }
  if (isSettingProperties_) {
    error = "Trying to save properties of data container '" + Key() +
            "'. Saving is not possible while properties are being set up.";
    Log::Warning(error);
    return false;
  }
  return true;
}

// Returns a separate map that shares the records, so a caller may remove properties from the
// registry while looping over the result.
PropertyDataMap DataContainerController::FilterProperties() const {
  PropertyDataMap filtered;
  for (const auto& [key, record] : properties_->PropertyData())
    if (Belongs(*record)) filtered.emplace(key, record);
  return filtered;
}

// With batching enabled the batcher decides when to save and comes back through
// FilterAndSavePropertiesInternal. That method must not go through the batcher again, or the
// request would circle.
void DataContainerController::FilterAndSaveProperties(bool isImmediate, SaveCallback callback) {
  if (saveBatcher_.IsEnabled()) {
    if (isImmediate)
      saveBatcher_.SaveContainerImmediate(std::move(callback));
    else
      saveBatcher_.BatchContainerSave(std::move(callback));
    return;
  }
  FilterAndSavePropertiesInternal(isImmediate, std::move(callback));
}

void DataContainerController::FilterAndSavePropertiesInternal(bool forceSynchronousSerialization,
                                                              SaveCallback callback) {
  Log::InfoFormat("Saving data container '{0}'", Key());
  std::string error;
  if (!CanSaveProperties(error)) {
    if (callback) callback(false, error);
    return;
  }
  // The properties are collected when the save runs, not when it was requested, so a batched save
  // includes properties created during the window.
  dataContainer_->SaveAll(FilterProperties(), forceSynchronousSerialization, std::move(callback));
}

// Saves just the given records and does not test whether they belong to this container. A refused
// save answers the callback at once with the reason.
void DataContainerController::SaveProperties(const std::vector<PropertyDataPtr>& propertiesData,
                                             bool forceSynchronousSerialization, SaveCallback callback) {
  std::string error;
  if (!CanSaveProperties(error)) {
    if (callback) callback(false, error);
    return;
  }
  // Null records are skipped and a repeated key keeps the last record: {hp, null, hp} gives a map
  // with one entry.
  PropertyDataMap map;
  for (const auto& record : propertiesData)
    if (record) map[record->Key()] = record;
  dataContainer_->SaveProperties(std::move(map), forceSynchronousSerialization, std::move(callback));
}

void DataContainerController::SaveProperty(const PropertyDataPtr& propertyData, bool isImmediate,
                                           PropertySaveCallback callback) {
  if (saveBatcher_.IsEnabled()) {
    if (isImmediate)
      saveBatcher_.SavePropertyImmediate(propertyData, std::move(callback));
    else
      saveBatcher_.BatchPropertySave(propertyData, std::move(callback));
    return;
  }
  Log::InfoFormat("Saving property '{0}' from data container '{1}'", propertyData ? propertyData->Key() : "", Key());
  SavePropertyInternal(propertyData, isImmediate, std::move(callback));
}

void DataContainerController::SavePropertyInternal(const PropertyDataPtr& propertyData,
                                                   bool forceSynchronousSerialization, PropertySaveCallback callback) {
  std::string error;
  // A null record is refused before CanSaveProperties runs, so its callback gets false with an
  // empty error text.
  if (!propertyData || !CanSaveProperties(error)) {
    if (callback) callback(propertyData, false, error);
    return;
  }
  dataContainer_->SaveProperty(propertyData, forceSynchronousSerialization, std::move(callback));
}

// Deletes from storage first and from the registry only on success, so a failed delete leaves the
// property usable in memory. CanSaveProperties is not consulted: corrupted data blocks saves but
// not this call.
void DataContainerController::DeleteProperty(const std::string& key, bool forceSynchronousSerialization,
                                             Callback callback) {
  if (isSettingProperties_) {
    Log::WarningFormat("Deleting property '{0}' is not possible while properties are being set up.", key);
    if (callback) callback(false);
    return;
  }
  if (!dataContainer_) {
    if (callback) callback(false);
    return;
  }
  // The container may answer after this controller is gone. The token tells whether `this` may
  // still be used; the caller's callback is answered either way.
  std::weak_ptr<void> alive = alive_;
  dataContainer_->DeleteProperty(key, forceSynchronousSerialization,
                                 [this, alive, key, callback = std::move(callback)](bool success) {
                                   if (success && !alive.expired()) properties_->RemoveProperty(key);
                                   if (callback) callback(success);
                                 });
}

// Works like DeleteProperty with one request and one result for all keys: unless the whole request
// succeeds, none of them leaves the registry here.
void DataContainerController::DeleteProperties(const std::vector<std::string>& keys, bool forceSynchronousSerialization,
                                               Callback callback) {
  if (isSettingProperties_) {
    Log::Warning("Deleting properties is not possible while properties are being set up.");
    if (callback) callback(false);
    return;
  }
  if (!dataContainer_) {
    if (callback) callback(false);
    return;
  }
  std::weak_ptr<void> alive = alive_;
  dataContainer_->DeleteProperties(keys, forceSynchronousSerialization,
                                   [this, alive, keys, callback = std::move(callback)](bool success) {
                                     if (success && !alive.expired())
                                       for (const auto& key : keys) properties_->RemoveProperty(key);
                                     if (callback) callback(success);
                                   });
}

// Here the registry is emptied first and storage follows. Without a data container the properties
// are still removed from memory, although the callback gets false.
void DataContainerController::DeleteAllProperties(Callback callback) {
  if (isSettingProperties_) {
    Log::Warning("Deleting properties is not possible while properties are being set up.");
    if (callback) callback(false);
    return;
  }
  auto removeOwn = [this] {
    // The loop runs over the copy from FilterProperties, because RemoveProperty erases from the
    // registry's own map.
    for (const auto& [key, record] : FilterProperties()) {
      Log::InfoFormat("Remove property '{0}' of container '{1}'.", key, Key());
      properties_->RemoveProperty(key);
    }
  };
  removeOwn();
  if (!dataContainer_) {
    if (callback) callback(false);
    return;
  }
  std::weak_ptr<void> alive = alive_;
  dataContainer_->DeleteAll([alive, removeOwn, callback = std::move(callback)](bool success) {
    // Runs a second time to remove properties that were added to this container while the delete
    // was in flight.
    if (success && !alive.expired()) removeOwn();
    if (callback) callback(success);
  });
}

}  // namespace Halvorn::Data
