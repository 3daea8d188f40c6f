#pragma once
// The registry of every data property of the process, keyed by property key and shared by all
// containers. GetProperty returns the one live property of a key (created with the caller's
// default when new, in the configured or requested container); a key keeps the value type of its
// first creation or load. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/SmartProperty.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/ContainerKey.h"
#include "framework/data/config/DataConfigNode.h"
#include "framework/data/property/PropertyData.h"

namespace Halvorn::Data {

// The record type, under a name that Properties::PropertyData() does not hide.
using PropertyRecord = PropertyData;

class Properties {
 public:
  using DataConfigNodePtr = std::shared_ptr<const Configuration::DataConfigNode>;

  void Initialize(DataConfigNodePtr dataConfiguration) { dataConfigNode_ = std::move(dataConfiguration); }

  template <class T>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key) {
    return GetPropertyInternal<T>(key, T{}, GetDefaultDataContainerKey());
  }
  template <class T>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const ContainerKey& dataContainerKey) {
    return GetPropertyInternal<T>(key, T{}, dataContainerKey.value);
  }
  template <class T>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const T& defaultValue) {
    return GetPropertyInternal<T>(key, defaultValue, GetDefaultDataContainerKey());
  }
  template <class T>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const T& defaultValue,
                                                const ContainerKey& dataContainerKey) {
    return GetPropertyInternal<T>(key, defaultValue, dataContainerKey.value);
  }

  // The entry of the key whatever its container, or a new entry that no container saves.
  template <class T>
  std::shared_ptr<SmartProperty<T>> GetTemporaryProperty(std::string_view key, const T& defaultValue = T{}) {
    PropertyDataPtr entry = GetPropertyData(key);
    if (!entry) entry = CreatePropertyData<T>(key, "", defaultValue, 0);
    return TypedOrDetached<T>(key, *entry, defaultValue);
  }

  PropertyDataPtr GetPropertyData(std::string_view key) const;
  // Hands over a loaded record: an existing live property takes its value (when of the same type),
  // otherwise the record itself is registered.
  void SetPropertyData(const PropertyDataPtr& propertyData);
  bool RemoveProperty(std::string_view key);
  bool ContainsPropertyKey(std::string_view key) const { return propertyData_.count(key) > 0; }
  // The registered type of the entry's live property (SmartProperty<T>) and its value type T.
  const Engine::TypeInfo* GetPropertyType(std::string_view key) const;
  const Engine::TypeInfo* GetPropertyValueType(std::string_view key) const;
  bool WasPropertyMovedToOrFromContainer(std::string_view dataContainerKey) const;

  // The container that configures the key (internal, configured, generated, in that order) and
  // the key's definition; null and null when none does.
  Configuration::DataContainerConfigurationPtr TryGetPropertyConfig(
      std::string_view key, const Configuration::PropertyDefinition*& propertyDefinition) const;
  Configuration::DataContainerConfigurationPtr GetDataContainerConfig(std::string_view dataContainerKey) const;
  // Empty when there is no configuration.
  std::string GetDefaultDataContainerKey() const;

  template <class T>
  PropertyDataPtr CreatePropertyData(std::string_view key, std::string_view dataContainer, const T& defaultValue,
                                     std::uint32_t version) {
    // A property removed while a caller still holds it comes back as that same object.
    auto property = std::dynamic_pointer_cast<SmartProperty<T>>(TakeReleased(key, typeid(SmartProperty<T>)));
    if (property)
      property->SetValue(defaultValue);
    else
      property = std::make_shared<SmartProperty<T>>(defaultValue);
    Log::InfoFormat("Create Property data '{0}' with default value '{1}', Data Container '{2}', version '{3}'",
                    std::string(key), property->ToString(), std::string(dataContainer), version);
    auto entry = std::make_shared<PropertyRecord>();
    entry->SetKey(std::string(key));
    entry->SetRequestDataContainerKey(std::string(dataContainer));
    entry->SetLoadingDataContainerKey(std::string(dataContainer));
    entry->SetVersion(version);
    entry->SetProperty(std::move(property));
    propertyData_[std::string(key)] = entry;
    PropertyCreated.Raise(entry);
    return entry;
  }

  // The entry's live property as SmartProperty<T>; null, logged, when it has another type.
  template <class T>
  std::shared_ptr<SmartProperty<T>> GetSmartPropertyFromPropertyData(std::string_view key,
                                                                     const PropertyRecord& propertyData) const {
    auto typed = std::dynamic_pointer_cast<SmartProperty<T>>(propertyData.Property());
    if (!typed) LogTypeMismatch(key, propertyData);
    return typed;
  }

  // Logs when the entry belongs to another container than `dataContainerKey`; changes nothing.
  void ValidatePropertyDataContainer(const PropertyRecord& propertyData, std::string_view dataContainerKey) const;

  PropertyDataMap& PropertyData() { return propertyData_; }
  const PropertyDataMap& PropertyData() const { return propertyData_; }
  std::vector<PropertyDataPtr>& MovedProperties() { return movedProperties_; }
  const std::vector<PropertyDataPtr>& MovedProperties() const { return movedProperties_; }

  Engine::Event<Properties, const PropertyDataPtr&> PropertyCreated;
  Engine::Event<Properties, const PropertyDataPtr&> PropertyRemoved;

 private:
  template <class T>
  std::shared_ptr<SmartProperty<T>> GetPropertyInternal(std::string_view key, const T& defaultValue,
                                                        std::string dataContainerKey) {
    PropertyDataPtr entry = GetPropertyData(key);
    if (!entry) {
      std::uint32_t version = 0;
      dataContainerKey = ChooseContainerForNewProperty(key, std::move(dataContainerKey), version);
      entry = CreatePropertyData<T>(key, dataContainerKey, defaultValue, version);
    }
    AssignRequestContainer(*entry, dataContainerKey);
    return TypedOrDetached<T>(key, *entry, defaultValue);
  }

  // A caller asking with another type gets a property of its own, outside the registry, rather
  // than null: the registry's entry stays as it is and nothing the caller does is saved.
  template <class T>
  std::shared_ptr<SmartProperty<T>> TypedOrDetached(std::string_view key, const PropertyRecord& entry,
                                                    const T& defaultValue) const {
    if (auto typed = GetSmartPropertyFromPropertyData<T>(key, entry)) return typed;
    return std::make_shared<SmartProperty<T>>(defaultValue);
  }

  std::string ChooseContainerForNewProperty(std::string_view key, std::string dataContainerKey,
                                            std::uint32_t& version) const;
  void AssignRequestContainer(PropertyRecord& entry, const std::string& dataContainerKey);
  void LogTypeMismatch(std::string_view key, const PropertyRecord& propertyData) const;
  // The removed live property of `key` when a caller still holds it and it has `type`; it leaves
  // the released set.
  std::shared_ptr<ISmartProperty> TakeReleased(std::string_view key, const std::type_info& type);

  PropertyDataMap propertyData_;
  std::vector<PropertyDataPtr> movedProperties_;
  // Live properties of removed entries, for as long as callers hold them.
  std::map<std::string, std::weak_ptr<ISmartProperty>, std::less<>> released_;
  DataConfigNodePtr dataConfigNode_;
};

}  // namespace Halvorn::Data
