/*
 * Starts, runs and stops one configured container, and moves its stored records into the shared
 * registry. Initialize builds the storage stack, attaches the save triggers and then waits for the
 * container's answer; only after that are the records read, taken over from an earlier stack if
 * need be, converted and registered. Later update events from the container go through the same
 * registering step. A read that fails marks the controller corrupted, which makes IsInitialized()
 * false even though the container object still exists. Deinitialize runs the other way round:
 * triggers first, then waiting batched saves, then the container, which is kept for a later start.
 */
#include "framework/data/controller/DataContainerController.h"

#include <stdexcept>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/data/containers/DataContainerUtility.h"
#include "framework/data/controller/ISmartPropertyConverter.h"

namespace Halvorn::Data {
namespace {

const std::string& NoKey() {
  // Static because Key() returns a reference, which must stay valid after the call when there is
  // no configuration to point into.
  static const std::string empty;
  return empty;
}

// Resets a flag however the scope ends, so that one bad entry cannot block saving for the session.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Sets false rather than the value found on entry, so scopes over the same flag must not be
  // nested: the inner one would clear it while the outer one is still at work.
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

DataContainerController::DataContainerController(ConfigurationPtr dataContainerConfiguration,
                                                 std::shared_ptr<Properties> properties, std::string profileIdentifier)
    : dataContainerConfiguration_(std::move(dataContainerConfiguration)),
      properties_(std::move(properties)),
      profileIdentifier_(std::move(profileIdentifier)) {
  // The return keeps the constructor from reading a null configuration should Throw hand control
  // back. Initialize checks both pointers again for the same reason.
  if (!dataContainerConfiguration_) {
    Exceptions::Throw(std::invalid_argument("dataContainerConfiguration"));
    return;
  }
  if (!properties_) {
    Exceptions::Throw(std::invalid_argument("properties"));
    return;
  }
  currentSavingMode_ = dataContainerConfiguration_->savingMode;
}

DataContainerController::~DataContainerController() = default;

const std::string& DataContainerController::Key() const {
  return dataContainerConfiguration_ ? dataContainerConfiguration_->key : NoKey();
}

DataContainerController::HostPtr DataContainerController::SceneHost() const {
  return sceneHost_ ? sceneHost_ : Core::SceneBehaviourHost();
}

void DataContainerController::Initialize(Callback callback) {
  // A call during a running start, or after a successful one, is answered false without raising
  // InitializationFailed, so a false answer does not by itself mean that the container is
  // unusable.
  if (!dataContainerConfiguration_ || !properties_ || isInitializing_ || IsInitialized()) {
    if (callback) callback(false);
    return;
  }
  Log::InfoFormat("Initialize Data Container Controller for Data Container '{0}'", Key());
  isInitializing_ = true;
  // Deinitialize leaves the container in place, so a second start reuses it together with its
  // conflict connections instead of building the stack again.
  if (!dataContainer_) CreateDataContainer();
  if (!dataContainer_) {
    isInitializing_ = false;
    InitializationFailed.Raise(*this);
    if (callback) callback(false);
    return;
  }
  // Also on a later start over the kept container: Deinitialize took the triggers and batching away.
  saveBatcher_.Initialize(this, dataContainerConfiguration_->enableSaveBatching,
                          dataContainerConfiguration_->saveBatchingDuration);
  // Detaching first makes sure that no trigger is attached twice when a start is repeated.
  DetachSaveEvents();
  AttachSaveEvents();
  std::weak_ptr<void> alive = alive_;
  // The container may answer after the controller has been destroyed. The weak pointer is tested
  // before any member is touched, and in that case the caller's callback is dropped, not answered.
  dataContainer_->Initialize([this, alive, callback = std::move(callback)](bool success) {
    if (alive.expired()) return;
    // Cleared before the load, so that handlers of the success and failure events already see the
    // start as over and may call Deinitialize, which refuses while this flag is set.
    isInitializing_ = false;
    TryInitializeDataContainer(success, callback);
  });
}

void DataContainerController::CreateDataContainer() {
  const Configuration::DataContainerDefinition* definition =
      dataContainerConfiguration_->CurrentDataContainerDefinition();
  // A missing definition or an empty formatter name gives null here, and so leads to the default
  // stack just as an unavailable provider does.
  dataContainer_ = BuildContainer(definition);
  if (!dataContainer_ || !dataContainer_->IsAvailable()) {
    Configuration::DataContainerDefinition fallback;
    fallback.providerTypeName = std::string(Configuration::DataConfigNode::DefaultProviderTypeName);
    fallback.formatterTypeName = std::string(Configuration::DataConfigNode::StringFormatterTypeName);
    fallback.serializationFormat = SerializationFormat::Binary;
    fallback.enableProfileSupport = true;
    dataContainer_ = BuildContainer(&fallback);
    isFallbackProvider_ = true;
    Log::ErrorFormat(
        "Data provider '{0}' is unavailable. Data dataContainerKey '{1}' will use default data "
        "dataContainerKey",
        definition ? definition->providerTypeName : NoKey(), Key());
  }
  // Still null only when the default stack could not be built either; Initialize then reports the
  // failure.
  if (!dataContainer_) return;
  dataContainer_->SetSerializeOnThread(dataContainerConfiguration_->serializeOnThread);
  conflictConnections_.Clear();
  // Connected before Initialize starts the container, so a conflict reported during its start-up
  // is already passed on. The relays add this controller's key where listeners need to tell
  // containers apart.
  conflictConnections_ += dataContainer_->DataConflict.Connect(
      [this](const DataContainer::ConflictMap& conflicts, const DataContainer::Action& useCurrent,
             const DataContainer::Action& useAlternative, const DataContainer::Action& failed) {
        DataConflict.Raise(Key(), conflicts, useCurrent, useAlternative, failed);
      });
  conflictConnections_ += dataContainer_->ConnectWillCheckDataConflict([this] { WillCheckDataConflict.Raise(); });
  conflictConnections_ += dataContainer_->ConnectDataConflictChecked([this] { DataConflictChecked.Raise(); });
  conflictConnections_ +=
      dataContainer_->ConnectDataConflictResolutionFinished([this](bool requiresCoreRestart, const std::string& error) {
        DataConflictResolutionFinished.Raise(Key(), requiresCoreRestart, error);
      });
}

DataContainerPtr DataContainerController::BuildContainer(
    const Configuration::DataContainerDefinition* definition) const {
  if (!definition || definition->formatterTypeName.empty()) {
    Log::Error(
        "Invalid formatter type. Check Data Config's Data Storing Config and Storing Config History of each "
        "provider.");
    return nullptr;
  }
  return DataContainerUtility::CreateForStack(*dataContainerConfiguration_, *definition, profileIdentifier_);
}

// The stored data is loaded even when the container reported a failed start, so its readable
// properties still reach the registry. Success needs both: a readable store and a container that
// started. Listeners of the events are told before the callback is answered.
void DataContainerController::TryInitializeDataContainer(bool isSuccessful, const Callback& callback) {
  bool result = false;
  if (!TryLoadContainerDataIntoProperties()) {
    InitializationFailed.Raise(*this);
  } else if (isSuccessful) {
    // Updates are followed only after the first load has succeeded; clearing first keeps a restart
    // from handling one update twice.
    updateConnections_.Clear();
    updateConnections_ += dataContainer_->ConnectDataUpdated([this] { OnDataUpdated(); });
    updateConnections_ +=
        dataContainer_->ConnectPropertyDataUpdated([this](const std::string& key) { OnPropertyDataUpdated(key); });
    if (!InitializationSucceeded.Empty())
      Log::InfoFormat("Data container controller '{0}' initialization succeeded", Key());
    InitializationSucceeded.Raise(*this);
    result = true;
  } else {
    if (!InitializationFailed.Empty()) Log::InfoFormat("Data container controller '{0}' initialization failed", Key());
    InitializationFailed.Raise(*this);
  }
  if (callback) callback(result);
}

bool DataContainerController::TryLoadContainerDataIntoProperties() {
  PropertyDataMap data;
  // The container hands over a response function when it cannot deserialize its data. It is kept
  // rather than answered at once, because the right answer depends on what the checks below find.
  // Taking it out with std::exchange ensures that it is answered at most once.
  const bool loaded = dataContainer_->TryLoadAll(data, [this](const std::string&, std::function<void(bool)> respond) {
    currentSerializationErrorResponse_ = std::move(respond);
  });
  // Checked before the empty and unreadable cases: after a partial read, an empty result does not
  // prove an empty store, and migrating old data would write over the part that could not be read.
  if (const std::string storeFailure = dataContainer_->Provider()->ReadFailure(); !storeFailure.empty()) {
    // Part of the store could not be read: what could be is used, and nothing is saved over the rest.
    if (currentSerializationErrorResponse_) std::exchange(currentSerializationErrorResponse_, {})(true);
    SetProperties(data);
    MarkCorrupted();
    Log::ErrorFormat("Unable to load all data of container '{0}': {1}. Marking container as corrupted.", Key(),
                     storeFailure);
    DataFormatError.Raise(Key());
    return false;
  }
  // Empty data counts as a possible first start on a new stack, so earlier stacks are searched
  // too. If they hold nothing, a readable empty container goes on as a normal, successful load.
  if (!loaded || data.empty()) {
    PropertyDataMap previous;
    if (TryLoadPreviousProviderData(previous)) {
      // Unreadable current data is dumped before migrated data is written over it.
      if (!loaded && currentSerializationErrorResponse_) std::exchange(currentSerializationErrorResponse_, {})(true);
      currentSerializationErrorResponse_ = nullptr;
      if (!loaded) {
        // The unreadable content is cleared before the save, since the string container turns
        // SaveAll down while its data is marked unreadable.
        dataContainer_->DeleteAll(nullptr);
      }
      // Saved before SetProperties, with synchronous serialization asked for, because registering
      // changes these same shared records: their container keys, and their format where converters
      // apply.
      dataContainer_->SaveAll(previous, true, nullptr);
      SetProperties(previous);
      return true;
    }
  }
  if (!loaded) {
    if (currentSerializationErrorResponse_) std::exchange(currentSerializationErrorResponse_, {})(true);
    MarkCorrupted();
    Log::ErrorFormat("Unable to load data from container '{0}'. Marking container as corrupted.", Key());
    DataFormatError.Raise(Key());
    return false;
  }
  SetProperties(data);
  return true;
}

bool DataContainerController::TryLoadPreviousProviderData(PropertyDataMap& data) const {
  const auto& history = dataContainerConfiguration_->dataContainerDefinitionHistory;
  // Searches from newer to older and leaves out the last entry. With three entries i starts at 2,
  // and the test lowers it before the body runs, so entries 1 and 0 are tried; with one entry or
  // none the loop does not run.
  for (std::size_t i = history.size() >= 1 ? history.size() - 1 : 0; i-- > 0;) {
    if (history[i].formatterTypeName.empty()) continue;
    DataContainerPtr earlier =
        DataContainerUtility::CreateForStack(*dataContainerConfiguration_, history[i], profileIdentifier_);
    if (!earlier) continue;
    PropertyDataMap found;
    // An earlier stack that is unreadable or empty is passed over and the search goes on. The
    // handler answers false at once, so old data is not dumped as unreadable current data is.
    if (earlier->TryLoadAll(found, [](const std::string&, std::function<void(bool)> respond) { respond(false); }) &&
        !found.empty()) {
      data = std::move(found);
      return true;
    }
  }
  return false;
}

void DataContainerController::SetProperties(const PropertyDataMap& data) {
  // The save triggers are attached before the data arrives, so the flag marks these registry
  // changes as loading rather than as changes made by the game.
  FlagScope settingUp(isSettingProperties_);
  for (const auto& [key, record] : data) SetProperty(key, record);
}

void DataContainerController::SetProperty(const std::string& key, const PropertyDataPtr& propertyData) {
  if (!propertyData) return;
  // The key the record was stored under wins over whatever key the record itself carries.
  propertyData->SetKey(key);
  // A stored record may still name the container a caller once asked for (the binary form keeps
  // it). Loaded, it belongs where it was loaded from, or where the configuration puts it, until a
  // caller asks for it again.
  propertyData->SetRequestDataContainerKey("");
  propertyData->SetLoadingDataContainerKey(Key());
  const Configuration::PropertyDefinition* definition = nullptr;
  if (auto configured = properties_->TryGetPropertyConfig(key, definition)) {
    // The configuration has moved this property to another container. The record was read here but
    // takes the other key in both fields, so it counts as belonging there from now on.
    if (configured->key != Key()) {
      propertyData->SetRequestDataContainerKey(configured->key);
      propertyData->SetLoadingDataContainerKey(configured->key);
      Log::InfoFormat("Changing dataContainerKey for Property '{0}' from '{1}' to '{2}' based on change in config.",
                      key, Key(), configured->key);
    }
    if (definition && !definition->converters.empty() && propertyData->Version() < definition->converters.size())
      UpdatePropertyFormat(definition->converters, *propertyData);
  }
  // Comes last, so that the registry receives the record with its final container keys and
  // converted value.
  properties_->SetPropertyData(propertyData);
}

// The version counts the converters already applied. A record of version 1 with three converters
// goes through entries 1 and 2 and ends at version 3, so converters may be appended to the list
// but not removed or reordered.
void DataContainerController::UpdatePropertyFormat(const std::vector<std::string>& converters,
                                                   PropertyData& propertyData) const {
  // Results are gathered in a local pointer and put into the record only after the last converter.
  // When one fails, the record keeps its old property pointer and version, and the next load tries
  // the conversion again.
  std::shared_ptr<ISmartProperty> working = propertyData.Property();
  for (std::size_t i = propertyData.Version(); i < converters.size(); ++i) {
    auto converter = Utility::ReflectionUtility::CreateInstance<ISmartPropertyConverter>(converters[i]);
    if (!converter) {
      Log::ErrorFormat("Unable to create converter '{0}'. Data of property '{1}' will not be updated", converters[i],
                       propertyData.Key());
      return;
    }
    try {
      working = converter->ConvertSmartProperty(working);
    } catch (const std::exception& exception) {
      Log::ErrorFormat("Converter '{0}' failed on property '{1}': {2}", converters[i], propertyData.Key(),
                       std::string(exception.what()));
      return;
    }
    if (!working) {
      Log::ErrorFormat("Converter '{0}' gave no property for '{1}'. Data of property '{1}' will not be updated",
                       converters[i], propertyData.Key());
      return;
    }
  }
  propertyData.SetProperty(std::move(working));
  propertyData.SetVersion(static_cast<std::uint32_t>(converters.size()));
}

void DataContainerController::MarkCorrupted() { isDataCorrupted_ = true; }

void DataContainerController::OnDataUpdated() {
  PropertyDataMap data;
  // No handler is passed and no earlier stack is searched: both belong to the first load. A
  // failure here goes straight to marking the container corrupted.
  if (dataContainer_->TryLoadAll(data, nullptr)) {
    SetProperties(data);
    return;
  }
  MarkCorrupted();
  Log::ErrorFormat("Unable to load data from container '{0}' on data update. Marking container as corrupted.", Key());
  DataFormatError.Raise(Key());
}

void DataContainerController::OnPropertyDataUpdated(const std::string& propertyKey) {
  PropertyDataMap data;
  // Loads everything although one key is wanted, because the string container's TryLoad answers
  // from its cache, while TryLoadAll reads the store again. A key that is absent from the fresh
  // data leaves the registry unchanged.
  if (dataContainer_->TryLoadAll(data, nullptr)) {
    if (auto it = data.find(propertyKey); it != data.end()) {
      FlagScope settingUp(isSettingProperties_);
      SetProperty(propertyKey, it->second);
    }
    return;
  }
  MarkCorrupted();
  Log::ErrorFormat("Unable to load data of property '{0}' from container '{1}'. Marking container as corrupted.",
                   propertyKey, Key());
  DataFormatError.Raise(Key());
}

void DataContainerController::Deinitialize() {
  if (isInitializing_ || !dataContainerConfiguration_) return;
  // Triggers go first, so that nothing new joins the batch while it is being emptied. The batcher
  // is shut down last, after its waiting requests have been answered or handed to the container.
  DetachSaveEvents();
  if (IsInitialized()) {
    updateConnections_.Clear();
    // Requests still waiting in a window are saved now rather than lost.
    if (saveBatcher_.HasWaitingRequests()) saveBatcher_.EndBatchAndSave(true);
    // Must follow the flush above, which still needs a running container to save into.
    dataContainer_->Deinitialize();
  } else if (saveBatcher_.HasWaitingRequests()) {
    saveBatcher_.EndBatchAndSave(true);  // refused: every waiting callback is answered false
  }
  saveBatcher_.Deinitialize();
}

void DataContainerController::UpdateConfigSettings() {
  if (!dataContainerConfiguration_) return;
  // Batching follows the configuration while the container runs; requests that wait in a window
  // being switched off are saved now rather than left behind.
  if (IsInitialized()) {
    if (!dataContainerConfiguration_->enableSaveBatching && saveBatcher_.HasWaitingRequests())
      saveBatcher_.EndBatchAndSave(false);
    // Applied before the saving mode is compared, so a change to the batching settings alone also
    // takes effect.
    saveBatcher_.Initialize(this, dataContainerConfiguration_->enableSaveBatching,
                            dataContainerConfiguration_->saveBatchingDuration);
  }
  if (dataContainerConfiguration_->savingMode == currentSavingMode_) return;
  currentSavingMode_ = dataContainerConfiguration_->savingMode;
  DetachSaveEvents();
  AttachSaveEvents();
}

void DataContainerController::IsProfileEmpty(std::string_view profileIdentifier,
                                             IDataProvider::ProfileEmptyCallback callback) {
  const auto* definition =
      dataContainerConfiguration_ ? dataContainerConfiguration_->CurrentDataContainerDefinition() : nullptr;
  // Without a container or profile support there is nothing to ask, and the callback is answered
  // at once with true for both arguments.
  if (dataContainer_ && definition && definition->enableProfileSupport) {
    dataContainer_->IsProfileEmpty(profileIdentifier, std::move(callback));
    return;
  }
  Log::InfoFormat("Is Profile Empty Profile support disabled for container '{0}'.", Key());
  if (callback) callback(true, true);
}

void DataContainerController::ClearProfileData(std::string_view profileIdentifier, Callback callback) {
  // Needs only a built container, not an initialized one, so a profile can also be cleared after
  // Deinitialize or when the data was found corrupted.
  if (!dataContainer_) {
    if (callback) callback(false);
    return;
  }
  dataContainer_->ClearProfileData(profileIdentifier, std::move(callback));
}

void DataContainerController::CanSave(Callback callback) {
  if (!dataContainer_) {
    if (callback) callback(false);
    return;
  }
  dataContainer_->CanSave(std::move(callback));
}

}  // namespace Halvorn::Data
