// The data service's save, delete and clear flows and the moved-properties save.

#include <algorithm>

#include "framework/core/Core.h"
#include "framework/core/ExtensionMethods.h"
#include "framework/core/logging/Log.h"
#include "framework/data/service/DataService.h"

namespace Halvorn::Data {
namespace {

// Carries out save, delete and clear requests through the container controllers and turns the
// results into events and callback answers. A container that no property moved to or from is saved
// alone; containers linked by moved properties go through PerformMovedPropertiesSave, which writes
// them one after another in dependency order. The registry's move records choose between these
// paths and are dropped only when such a run has succeeded, so a failed run is repeated by the
// next save. Callbacks that use the service test a weak reference to alive_ first, because the
// service may be gone when they run.
std::string ContainerSaveError(const std::string& key, const std::string& error) {
  return "DataService failed to save data container '" + key + "' with error:\n" + error + ".";
}

}  // namespace

void DataService::ReportContainerSave(const std::string& key, bool success, const std::string& error) {
  if (success) {
    Raise(SavingContainerSucceeded, key);
    return;
  }
  // A failure raises two events: one with the bare key, one with a readable message.
  Raise(SavingContainerFailed, key);
  Raise(DataSaveError, ContainerSaveError(key, error));
}

void DataService::SaveAllInternal(bool isImmediate, Callback callback) {
  if (!IsInitialized()) {
    Log::Warning("Cannot save data until all containers are initialized");
    return Answer(callback, false);
  }
  const auto controllers = Controllers();
  // Having nothing to save counts as success, whereas ClearAll answers false when there are no
  // containers.
  if (controllers.empty()) return Answer(callback, true);
  // Shared by all the save callbacks of one request, so that the caller is answered once, after
  // the last of them.
  struct Tally {
    bool result = true;
    std::size_t reports = 0;
    // The linked containers answer as one. With five containers, two of them linked by moves, this
    // is 3 + 1 = 4.
    std::size_t expected = 0;
    Callback callback;
  };
  auto tally = std::make_shared<Tally>();
  tally->callback = std::move(callback);
  auto count = [tally](bool success) {
    // One failure makes the final result false, but the remaining answers are still awaited.
    tally->result = tally->result && success;
    if (++tally->reports == tally->expected && tally->callback) tally->callback(tally->result);
  };
  std::vector<DataContainerControllerPtr> uninvolved;
  std::vector<DataContainerControllerPtr> involved;
  for (const auto& controller : controllers)
    (properties_->WasPropertyMovedToOrFromContainer(controller->Key()) ? involved : uninvolved).push_back(controller);
  // Containers that properties moved between are saved together, destinations first (that save
  // raises the events of each container it saves); the others are still saved one by one, and the
  // callback hears of all of them.
  tally->expected = uninvolved.size() + (involved.empty() ? 0 : 1);
  // The expected count is already set at this point, because a save may answer before its call
  // returns and would otherwise be compared with 0.
  Log::Info("Save all properties");
  if (!involved.empty()) PerformMovedPropertiesSave(isImmediate, count);
  for (const auto& controller : uninvolved) {
    const std::string key = controller->Key();
    Raise(WillSaveContainer, key);
    controller->FilterAndSaveProperties(
        isImmediate, [this, alive = std::weak_ptr<void>(alive_), count, key](bool success, const std::string& error) {
          // Only the events need the service. The count goes on without it, so the caller still
          // gets an answer.
          if (!alive.expired()) ReportContainerSave(key, success, error);
          count(success);
        });
  }
}

void DataService::SaveInternal(const std::string& containerKey, bool isImmediate, KeyCallback callback) {
  if (!IsInitialized()) {
    // A save refused for this reason still raises the announcing event, so listeners see a start
    // before the failure.
    Raise(WillSaveContainer, containerKey);
    Log::WarningFormat("Cannot save data of data container '{0}' until data service is initialized", containerKey);
    Answer(callback, containerKey, false);
    Raise(SavingContainerFailed, containerKey);
    return;
  }
  Log::InfoFormat("Save Data Container '{0}'", containerKey);
  auto controller = GetController(containerKey);
  if (!controller) {
    Log::ErrorFormat("Unknown Data Container '{0}'", containerKey);
    Answer(callback, containerKey, false);
    Raise(SavingContainerFailed, containerKey);
    return;
  }
  std::weak_ptr<void> alive = alive_;
  // Writing this container alone would ignore the order that moved properties need, so the whole
  // linked set is saved. The answer is that of the set: a failure in another container gives false
  // here too.
  if (properties_->WasPropertyMovedToOrFromContainer(containerKey)) {
    PerformMovedPropertiesSave(isImmediate, [this, alive, containerKey, callback = std::move(callback)](bool success) {
      if (!alive.expired()) Raise(success ? SavingContainerSucceeded : SavingContainerFailed, containerKey);
      Answer(callback, containerKey, success);
    });
    return;
  }
  Raise(WillSaveContainer, containerKey);
  controller->FilterAndSaveProperties(
      isImmediate, [this, alive, containerKey, callback = std::move(callback)](bool success, const std::string& error) {
        if (!alive.expired()) ReportContainerSave(containerKey, success, error);
        Answer(callback, containerKey, success);
      });
}

void DataService::SavePropertyInternal(const std::string& propertyKey, bool isImmediate, KeyCallback callback) {
  Raise(WillSaveProperty, propertyKey);
  // Captures by reference, so it may only be used before this method returns and before the
  // callback is moved into one of the saves below.
  auto fail = [&] {
    Answer(callback, propertyKey, false);
    Raise(SavingPropertyFailed, propertyKey);
  };
  PropertyDataPtr entry = properties_->GetPropertyData(propertyKey);
  if (!entry) {
    Log::WarningFormat("Property '{0}' not found.", propertyKey);
    return fail();
  }
  const std::string containerKey = entry->CurrentDataContainerKey();
  // An empty container key marks a property that lives only in memory.
  if (containerKey.empty()) {
    Log::WarningFormat("Property '{0}' is a temporary property and as such cannot be saved.", propertyKey);
    return fail();
  }
  auto controller = GetController(containerKey);
  if (!controller) {
    Log::ErrorFormat("Cannot save property '{0}' because data container '{1}' does not exist.", propertyKey,
                     containerKey);
    return fail();
  }
  // A moved property cannot be written by itself, because its old and new containers must be saved
  // in order. The answer is that of the whole linked save.
  if (properties_->WasPropertyMovedToOrFromContainer(containerKey)) {
    PerformMovedPropertiesSave(isImmediate, [propertyKey, callback = std::move(callback)](bool success) {
      Answer(callback, propertyKey, success);
    });
    return;
  }
  std::weak_ptr<void> alive = alive_;
  controller->SaveProperty(
      entry, isImmediate,
      [this, alive, propertyKey, callback = std::move(callback)](const PropertyDataPtr&, bool success,
                                                                 const std::string& error) {
        // The callback is answered first because it does not need the service. The expiry test
        // comes after it, so it also covers a callback that brings the service down.
        Answer(callback, propertyKey, success);
        if (alive.expired()) return;
        if (success) {
          Raise(SavingPropertySucceeded, propertyKey);
          return;
        }
        Raise(SavingPropertyFailed, propertyKey);
        Raise(DataSaveError, "DataService failed to save property '" + propertyKey + "' with error:\n" + error + ".");
      });
}

void DataService::PerformMovedPropertiesSave(bool isImmediate, Callback callback) {
  const auto& moved = properties_->MovedProperties();
  // Containers that have a controller and that some move record names as source or destination.
  // Walking the controllers and stopping at the first matching record lists each key once.
  std::vector<std::string> candidates;
  for (const auto& [key, controller] : dataContainerControllers_)
    for (const auto& record : moved)
      if (record->LoadingDataContainerKey() == key || record->RequestDataContainerKey() == key) {
        candidates.push_back(key);
        break;
      }
  // A request container without a controller cannot be saved: it is left out, with a warning.
  for (const auto& record : moved)
    if (!GetController(record->RequestDataContainerKey()))
      Log::WarningFormat("Property '{0}' moved to data container '{1}', which does not exist. It is not saved there.",
                         record->Key(), record->RequestDataContainerKey());
  // A container depends on those its properties moved to. For a property loaded from A and now
  // requested in B, the answer for A is B, so B is written first. If A were written without the
  // property and B then failed, the stored value could be lost. Destinations without a controller
  // are left out, as they are not among the candidates. The references captured here are used only
  // by the sort below, within this call.
  auto dependencies = [&moved, &candidates](const std::string& key) {
    std::vector<std::string> found;
    for (const auto& record : moved)
      if (record->LoadingDataContainerKey() == key &&
          std::find(candidates.begin(), candidates.end(), record->RequestDataContainerKey()) != candidates.end())
        found.push_back(record->RequestDataContainerKey());
    return found;
  };
  // The list is shared because the chain of callbacks goes on using it after this method has
  // returned.
  auto ordered =
      std::make_shared<std::vector<std::string>>(ExtensionMethods::TopologicalSort(candidates, dependencies, false));
  SaveSequential(ordered, 0, isImmediate, std::move(callback));
}

// Saves the container at the index and calls itself for the next one from the save's answer. The
// first failure ends the run: containers written before it stay written, and the move records
// remain.
void DataService::SaveSequential(std::shared_ptr<std::vector<std::string>> keys, std::size_t index, bool isImmediate,
                                 Callback callback) {
  if (index >= keys->size()) {
    // The records may go only after the last container. Dropped earlier, they would let a later
    // save treat a linked container as independent although its partner was not yet written.
    properties_->MovedProperties().clear();
    return Answer(callback, true);
  }
  const std::string key = (*keys)[index];
  auto controller = GetController(key);
  if (!controller) return SaveSequential(std::move(keys), index + 1, isImmediate, std::move(callback));
  std::weak_ptr<void> alive = alive_;
  controller->CanSave([this, alive, controller, keys, index, isImmediate, key, callback](bool canSave) mutable {
    // A refusal ends the run before WillSaveContainer is raised, so no event is sent for this
    // container.
    if (alive.expired() || !canSave) return Answer(callback, false);
    Raise(WillSaveContainer, key);
    controller->FilterAndSavePropertiesInternal(
        isImmediate, [this, alive, keys, index, isImmediate, key, callback](bool success, const std::string& error) {
          // Without the service the remaining containers cannot be saved, so the answer is false
          // even if this save worked.
          if (alive.expired()) return Answer(callback, false);
          ReportContainerSave(key, success, error);
          if (!success) return Answer(callback, false);
          SaveSequential(keys, index + 1, isImmediate, callback);
        });
  });
}

void DataService::DeleteProperty(const std::string& key, Callback callback) {
  PropertyDataPtr entry = properties_->GetPropertyData(key);
  auto controller = entry ? GetController(entry->CurrentDataContainerKey()) : nullptr;
  // An unknown key gives a null controller, so the first test also keeps a null entry from being
  // read.
  if (!controller || entry->CurrentDataContainerKey().empty()) return Answer(callback, false);
  controller->DeleteProperty(key, false, std::move(callback));
}

// All keys and their containers are checked before the first deletion, so one bad key refuses the
// whole request with nothing removed.
void DataService::DeleteProperties(const std::vector<std::string>& keys, Callback callback) {
  std::vector<PropertyDataPtr> entries;
  for (const auto& [key, record] : properties_->PropertyData())
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) entries.push_back(record);
  // The registry yields an entry once however often its key is listed, so duplicates are refused
  // as well: for "a", "a" one entry is found against two keys.
  if (entries.size() != keys.size()) {
    Log::Warning("Unable to remove all properties. Trying to remove properties that do not exist.");
    return Answer(callback, false);
  }
  auto groups = std::make_shared<std::vector<std::pair<std::string, std::vector<std::string>>>>();
  for (const auto& key : keys) {
    // No null test is needed, as the count above has shown that every key has an entry.
    const std::string container = properties_->GetPropertyData(key)->CurrentDataContainerKey();
    auto group = std::find_if(groups->begin(), groups->end(), [&](const auto& g) { return g.first == container; });
    // Groups follow the first appearance of their container. Keys a and c in X and b in Y, given
    // as a, b, c, become X with a and c, then Y with b.
    if (group == groups->end()) group = groups->insert(groups->end(), {container, {}});
    group->second.push_back(key);
  }
  for (const auto& [container, groupKeys] : *groups)
    if (container.empty() || !GetController(container)) {
      Log::Warning("Unable to remove all properties. Trying to remove properties from non existing containers.");
      return Answer(callback, false);
    }
  DeleteGroups(std::move(groups), 0, std::move(callback));
}

// Deletes one group and starts the next from its answer. If a group fails, later groups are left
// alone and earlier ones stay deleted.
void DataService::DeleteGroups(std::shared_ptr<std::vector<std::pair<std::string, std::vector<std::string>>>> groups,
                               std::size_t index, Callback callback) {
  if (index >= groups->size()) return Answer(callback, true);
  // Not null, because DeleteProperties has checked every group and controllers are never removed
  // from the list.
  auto controller = GetController((*groups)[index].first);
  std::weak_ptr<void> alive = alive_;
  controller->DeleteProperties((*groups)[index].second, false, [this, alive, groups, index, callback](bool success) {
    if (!success || alive.expired()) return Answer(callback, success && !alive.expired());
    DeleteGroups(groups, index + 1, callback);
  });
}

bool DataService::CanClear() const {
  // Without a configuration clearing is allowed; only an explicit setting forbids it.
  if (dataConfigNode_ && !dataConfigNode_->allowClear) {
    Log::WarningFormat("'{0}' clearing properties is disabled in '{1}'. Check remote config to change this.",
                       std::string("DataService"), std::string("DataConfigNode"));
    return false;
  }
  return true;
}

void DataService::AfterClear() {
  // The identifier property left the registry with its container's entries: fetch it anew.
  currentProfileIdentifierProperty_ = nullptr;
}

void DataService::ClearAll(Callback callback) {
  if (!CanClear()) return Answer(callback, false);
  const auto controllers = Controllers();
  if (controllers.empty()) return Answer(callback, false);
  struct Tally {
    std::size_t count = 0;
    bool result = true;
  };
  auto tally = std::make_shared<Tally>();
  std::weak_ptr<void> alive = alive_;
  // All containers are cleared without waiting for one another, unlike the grouped deletes. The
  // shared tally lets only the last answer reach the caller, and one failure makes it false.
  for (const auto& controller : controllers) {
    const std::string key = controller->Key();
    controller->DeleteAllProperties([this, alive, tally, key, total = controllers.size(), callback](bool success) {
      ++tally->count;
      tally->result = tally->result && success;
      if (!success) Log::ErrorFormat("Failed to delete properties in '{0}'", key);
      if (tally->count < total) return;
      // This runs even after a failure, since other containers may have been emptied, and before
      // the answer, so that a callback asking for the profile identifier does not get the old
      // property.
      if (!alive.expired()) AfterClear();
      Answer(callback, tally->result);
    });
  }
}

void DataService::Clear(const std::string& containerKey, Callback callback) {
  if (!CanClear()) return Answer(callback, false);
  auto controller = GetController(containerKey);
  if (!controller) {
    Log::WarningFormat("'{0}' clear failed. Data Container '{1}' not found.", std::string("DataService"), containerKey);
    return Answer(callback, false);
  }
  std::weak_ptr<void> alive = alive_;
  controller->DeleteAllProperties([this, alive, callback = std::move(callback)](bool success) {
    // Done for whichever container was cleared: dropping the held property when it was not
    // affected only costs another lookup.
    if (!alive.expired()) AfterClear();
    Answer(callback, success);
  });
}

// The follow-up runs once the new start has reported, whether or not that start succeeded, because
// its result is ignored.
void DataService::RestartFramework(std::function<void()> then) {
  // Runs after this service is stopped and dropped: nothing here may reach the service.
  Core::Deinitialize([then = std::move(then)] { Core::Initialize([then](bool) { then(); }); });
}

// The restart follows whatever the clear's result is, even a refusal. The caller is answered only
// after it, with the result of the clear and not of the restart.
void DataService::ClearAllThenRestart(Callback callback) {
  ClearAll([callback = std::move(callback)](bool result) {
    RestartFramework([callback, result] { Answer(callback, result); });
  });
}

void DataService::ClearThenRestart(const std::string& containerKey, Callback callback) {
  // The lambda captures only the callback, because the restart it begins drops the service.
  Clear(containerKey, [callback = std::move(callback)](bool result) {
    RestartFramework([callback, result] { Answer(callback, result); });
  });
}

}  // namespace Halvorn::Data
