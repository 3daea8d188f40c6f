#pragma once
// The container kind that serializes each property by itself into a text stored under the
// property key. Entries are serialized one after the other, never two at once.

#include <map>

#include "framework/data/containers/DataContainer.h"

namespace Halvorn::Data {

class DictionaryDataContainer : public DataContainer {
 public:
  using DataContainer::SetupProvider;
  bool SetupProvider(std::shared_ptr<IDataProvider> providerInstance, std::string_view formatterTypeName,
                     SerializationFormat serializationFormat) override;

  bool TryLoadAll(PropertyDataMap& propertiesData, const DeserializationExceptionHandler& handler) override;
  bool TryLoad(std::string_view key, PropertyDataPtr& propertyData) override;
  void SaveAll(PropertyDataMap propertiesData, bool forceSynchronousSerialization, SaveCallback callback) override;
  void SaveProperties(PropertyDataMap propertiesData, bool forceSynchronousSerialization,
                      SaveCallback callback) override;
  void SaveProperty(PropertyDataPtr propertyData, bool forceSynchronousSerialization,
                    PropertySaveCallback callback) override;
  void DeleteProperty(std::string_view key, bool forceSynchronousSerialization, Callback callback) override;
  void DeleteProperties(const std::vector<std::string>& keys, bool forceSynchronousSerialization,
                        Callback callback) override;
  void DeleteAll(Callback callback) override;

  std::string_view ClassName() const override { return "DictionaryDataContainer"; }
  std::shared_ptr<DataContainer> CreateReadOnlyCopy(std::shared_ptr<IDataProvider> provider) const override {
    return CopyFor<DictionaryDataContainer>(std::move(provider));
  }

 private:
  struct Walk;
  using WalkDone = std::function<void(bool ok, const std::string& error, StringMap texts)>;
  void SerializeSequentially(PropertyDataMap propertiesData, bool force, WalkDone done);
  void SerializeNext(std::shared_ptr<Walk> walk);
  // Of `texts` (made by the request of `generation`), what may still be stored: keys that a newer
  // request stored or deleted meanwhile keep their newer state.
  StringMap Fresh(StringMap texts, std::uint64_t generation, bool wholeContainer) const;
  void Stamp(const StringMap& texts, std::uint64_t generation);
  void StampDeleted(const std::vector<std::string>& keys);
  std::uint64_t StoredGeneration(std::string_view key) const;

  IDictionaryContainerFormatter* containerFormatter_ = nullptr;
  std::map<std::string, std::uint64_t, std::less<>> keyGenerations_;
  std::uint64_t clearedGeneration_ = 0;
  // Whether the formatter holds every stored entry (after a load or a full save).
  bool storedDataRead_ = false;
};

}  // namespace Halvorn::Data
