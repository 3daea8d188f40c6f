#pragma once
// The persisted side of one configured container: turns its property records into text and back
// and hands the text to its provider's formatter. Two kinds: StringSerializedDataContainer (all
// properties in one text) and DictionaryDataContainer (one text per property).
//
// Once stored data has failed to load, the container keeps it untouched: saves and deletes are
// refused with UnreadableDataError until DeleteAll clears the container or a later load reads
// the data. Worker-thread saves may overlap; a completion older than the newest stored save is not
// stored (its callback still answers). Main thread only.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/config/DataContainerConfiguration.h"
#include "framework/data/containers/IReadonlyDataContainer.h"
#include "framework/data/providers/IDataProvider.h"

namespace Halvorn::Data {

class DataContainer;

struct ConflictingDataContainers {
  std::shared_ptr<IReadonlyDataContainer> CurrentDataContainer;
  std::shared_ptr<IReadonlyDataContainer> AlternativeDataContainer;
};

class DataContainer : public IReadonlyDataContainer, public std::enable_shared_from_this<DataContainer> {
 public:
  using Callback = std::function<void(bool)>;
  // error is empty on success.
  using SaveCallback = std::function<void(bool success, const std::string& error)>;
  using PropertySaveCallback = std::function<void(const PropertyDataPtr&, bool success, const std::string& error)>;
  // Told of a failed deserialization; respond(true) logs and dumps the unreadable text.
  using DeserializationExceptionHandler =
      std::function<void(const std::string& error, std::function<void(bool signalError)> respond)>;
  using ConflictMap = std::map<std::string, ConflictingDataContainers, std::less<>>;
  using Action = IDataProvider::Action;

  static constexpr std::string_view ProviderSaveError = "Save failed becase of provider error.";
  static constexpr std::string_view UnreadableDataError =
      "Stored data of this container could not be read. It is kept as it is until the container is cleared.";

  ~DataContainer() override = default;

  const std::shared_ptr<IDataProvider>& Provider() const { return provider_; }
  bool SerializeOnThread() const { return serializeOnThread_; }
  void SetSerializeOnThread(bool value) { serializeOnThread_ = value; }
  // True after a load that failed, until DeleteAll or a load that succeeds.
  bool HasUnreadableData() const { return hasUnreadableData_; }

  // Raised when the provider reports a conflict with another copy of the data.
  Engine::Event<DataContainer, const ConflictMap&, const Action&, const Action&, const Action&> DataConflict;
  // Connect to the provider's events of the same name; nothing happens without a provider.
  Engine::Connection ConnectDataUpdated(std::function<void()> handler);
  Engine::Connection ConnectPropertyDataUpdated(std::function<void(const std::string&)> handler);
  Engine::Connection ConnectWillCheckDataConflict(std::function<void()> handler);
  Engine::Connection ConnectDataConflictChecked(std::function<void()> handler);
  Engine::Connection ConnectDataConflictResolutionFinished(std::function<void(bool, const std::string&)> handler);

  // Creates the provider named by the stack (through the type registry) and sets it up. False,
  // with an error, when the stack, the provider or its formatter cannot be used; such a container
  // counts as no container.
  bool SetupProvider(std::string_view uniqueDataIdentifier, std::string_view profileIdentifier,
                     const Configuration::DataContainerDefinition* dataContainerDefinition);
  virtual bool SetupProvider(std::shared_ptr<IDataProvider> providerInstance, std::string_view formatterTypeName,
                             SerializationFormat serializationFormat);

  void Initialize(Callback callback) override { Initialize(true, std::move(callback)); }
  void Initialize(bool readOnly, Callback callback);
  void Deinitialize();
  bool IsInitialized() const override { return provider_ && provider_->IsInitialized(); }
  bool IsAvailable() const { return provider_ && provider_->IsAvailable(); }
  void IsProfileEmpty(std::string_view profileIdentifier, IDataProvider::ProfileEmptyCallback callback);
  void ClearProfileData(std::string_view profileIdentifier, Callback callback);
  void CanSave(Callback callback);

  // False when something stored could not be read; `propertiesData` then holds what could.
  virtual bool TryLoadAll(PropertyDataMap& propertiesData, const DeserializationExceptionHandler& handler) = 0;
  virtual void SaveAll(PropertyDataMap propertiesData, bool forceSynchronousSerialization, SaveCallback callback) = 0;
  virtual void SaveProperties(PropertyDataMap propertiesData, bool forceSynchronousSerialization,
                              SaveCallback callback) = 0;
  virtual void SaveProperty(PropertyDataPtr propertyData, bool forceSynchronousSerialization,
                            PropertySaveCallback callback) = 0;
  virtual void DeleteProperty(std::string_view key, bool forceSynchronousSerialization, Callback callback) = 0;
  virtual void DeleteProperties(const std::vector<std::string>& keys, bool forceSynchronousSerialization,
                                Callback callback) = 0;
  // Clears the stored data and what the container holds of it, readable or not.
  virtual void DeleteAll(Callback callback);

  // The class name used in dumps and messages.
  virtual std::string_view ClassName() const = 0;
  // A container of the same kind for another provider, with this container's formatter and form.
  virtual std::shared_ptr<DataContainer> CreateReadOnlyCopy(std::shared_ptr<IDataProvider> provider) const = 0;

 protected:
  using TextCallback = std::function<void(bool success, std::string textOrError)>;

  void TrySerialize(const PropertyDataMap& propertiesData, bool forceSynchronousSerialization, TextCallback callback);
  void TrySerialize(const PropertyData& propertyData, bool forceSynchronousSerialization, TextCallback callback);
  template <class T>
  bool TryDeserialize(std::string_view serializedData, T& deserializedObject,
                      const DeserializationExceptionHandler& handler);
  void MarkUnreadable(bool unreadable) { hasUnreadableData_ = unreadable; }
  // Logs and answers a refusal while stored data is unreadable; true when refused.
  bool RefuseWhileUnreadable(std::string_view operation) const;
  static void Answer(const Callback& callback, bool result) {
    if (callback) callback(result);
  }

  const std::string& FormatterTypeName() const { return formatterTypeName_; }
  SerializationFormat Format() const {
    return provider_ ? provider_->SerializationFormat() : SerializationFormat::Binary;
  }
  template <class Kind>
  std::shared_ptr<DataContainer> CopyFor(std::shared_ptr<IDataProvider> provider) const {
    auto copy = std::make_shared<Kind>();
    copy->SetSerializeOnThread(serializeOnThread_);
    if (provider && copy->SetupProvider(std::move(provider), formatterTypeName_, Format())) return copy;
    Log::ErrorFormat("Unable to create instance of '{0}'.", std::string(ClassName()));
    return nullptr;
  }

  // Generations order save requests: each request takes the next one when it starts.
  std::uint64_t NextGeneration() { return ++generation_; }
  // Expires with the container, so that a late worker completion can tell it is gone.
  std::weak_ptr<void> AliveToken() const { return alive_; }
  static constexpr std::string_view ContainerGoneError = "The data container was removed before its save completed.";

 private:
  template <class Object>
  void Serialize(const Object& object, bool forceSynchronousSerialization, TextCallback callback);
  void OnProviderConflict(const IDataProvider::ConflictMap& conflicts, const Action& useCurrent,
                          const Action& useAlternative, const Action& resolutionFailed);

  std::shared_ptr<IDataProvider> provider_;
  std::string formatterTypeName_;
  bool serializeOnThread_ = false;
  bool hasUnreadableData_ = false;
  std::uint64_t generation_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  Engine::ScopedConnection conflictConnection_;
};

using DataContainerPtr = std::shared_ptr<DataContainer>;

}  // namespace Halvorn::Data
