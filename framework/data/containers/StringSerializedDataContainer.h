#pragma once
// The container kind that serializes all its properties together into one text, kept by a
// string formatter in chunks. Every save and delete rewrites the whole text from the cache.

#include "framework/data/containers/DataContainer.h"

namespace Halvorn::Data {

class StringSerializedDataContainer : public DataContainer {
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

  std::string_view ClassName() const override { return "StringSerializedDataContainer"; }
  std::shared_ptr<DataContainer> CreateReadOnlyCopy(std::shared_ptr<IDataProvider> provider) const override {
    return CopyFor<StringSerializedDataContainer>(std::move(provider));
  }

 private:
  bool LoadCache(const DeserializationExceptionHandler& handler);
  bool EnsureCache();
  // Serializes `snapshot`, stores it unless a newer save was stored meanwhile, and answers.
  void Store(const PropertyDataMap& snapshot, bool force, std::function<void(bool, const std::string&)> done,
             std::string_view serializeError);

  IStringContainerFormatter* formatter_ = nullptr;
  std::shared_ptr<PropertyDataMap> cache_;
  std::uint64_t storedGeneration_ = 0;
};

}  // namespace Halvorn::Data
