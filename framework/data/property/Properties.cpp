/*
 * Holds the registry of property records by key and decides which container each one belongs to. A
 * request settles the container from the configuration, and a record loaded from a different one
 * is noted as moved, which the save code asks about later. Loaded values are written into the
 * property objects that already exist, so references held elsewhere stay valid. Removed properties
 * are remembered weakly for the same purpose, in case their key is loaded again.
 */
#include "framework/data/property/Properties.h"

#include <stdexcept>

#include "framework/data/property/PropertyValueKind.h"

namespace Halvorn::Data {
namespace {

// Falls back to the language's own type name when the type is not registered.
std::string TypeName(const ISmartProperty* property) {
  if (!property) return "null";
  const Engine::TypeInfo* type = Engine::Types::Find(typeid(*property));
  return type ? type->DisplayName() : typeid(*property).name();
}

}  // namespace

PropertyDataPtr Properties::GetPropertyData(std::string_view key) const {
  auto it = propertyData_.find(key);
  return it == propertyData_.end() ? nullptr : it->second;
}

// The configuration wins over the requested container, with a warning if they differ. For a
// property that is not configured the request must name a known container; otherwise an empty key
// is returned and an error says that the property will not be saved.
std::string Properties::ChooseContainerForNewProperty(std::string_view key, std::string dataContainerKey,
                                                      std::uint32_t& version) const {
  const Configuration::PropertyDefinition* definition = nullptr;
  if (auto configured = TryGetPropertyConfig(key, definition)) {
    if (!dataContainerKey.empty() && dataContainerKey != configured->key)
      Log::WarningFormat(
          "Trying to get property '{0}' from container '{1}', but it is configured in Data Config with container "
          "'{2}'. Container '{2}' will be used for this property.",
          std::string(key), dataContainerKey, configured->key);
    dataContainerKey = configured->key;
  } else if (!GetDataContainerConfig(dataContainerKey)) {
    Log::ErrorFormat(
        "Attempting to GetProperty '{0}' from data container '{1}', but '{1}' is not valid data container. Property "
        "will not be saved.",
        std::string(key), dataContainerKey);
    dataContainerKey.clear();
  }
  // The current format version equals the number of converters: a definition listing 3 gives
  // version 3, and an unconfigured property has version 0.
  version = definition ? static_cast<std::uint32_t>(definition->converters.size()) : 0;
  return dataContainerKey;
}

// The first request fixes the container and later ones are merely checked against it. A property
// loaded from "A" and first requested from "B" counts as moved, which
// WasPropertyMovedToOrFromContainer then reports for "A" through the loading key.
void Properties::AssignRequestContainer(Halvorn::Data::PropertyData& entry, const std::string& dataContainerKey) {
  if (!entry.RequestDataContainerKey().empty()) {
    ValidatePropertyDataContainer(entry, dataContainerKey);
    return;
  }
  entry.SetRequestDataContainerKey(dataContainerKey);
  const std::string& loading = entry.LoadingDataContainerKey();
  if (loading.empty() || loading == dataContainerKey) return;
  Log::InfoFormat("Changing container for property '{0}' from '{1}' to '{2}' based on request change.", entry.Key(),
                  loading, dataContainerKey);
  // Only the record that the registry holds under this key is noted, not a separate one that
  // shares the key.
  if (auto shared = GetPropertyData(entry.Key()); shared && shared.get() == &entry) movedProperties_.push_back(shared);
}

// Takes in a loaded record. An unknown key is added as it is, except that a released property
// object still in use takes over the loaded value. For a known key the existing record and object
// stay, and just the value and the loading container are taken over.
void Properties::SetPropertyData(const PropertyDataPtr& propertyData) {
  if (!propertyData) return;
  Log::InfoFormat("Set Property data '{0}' in Data Container '{1}'", propertyData->Key(),
                  propertyData->CurrentDataContainerKey());
  auto it = propertyData_.find(propertyData->Key());
  if (it == propertyData_.end()) {
    if (const auto& loaded = propertyData->Property()) {
      if (auto held = TakeReleased(propertyData->Key(), typeid(*loaded))) {
        try {
          held->SetBoxedValue(loaded->BoxedValue());
          // Puts the object that is still in use into the record, so its holder sees the loaded
          // value. If setting the value throws, the record keeps the loaded object instead.
          propertyData->SetProperty(std::move(held));
        } catch (const std::exception& exception) {
          Log::ErrorFormat("Loaded value of property '{0}' could not be set: {1}", propertyData->Key(),
                           std::string(exception.what()));
        }
      }
    }
    propertyData_.emplace(propertyData->Key(), propertyData);
    return;
  }
  Halvorn::Data::PropertyData& existing = *it->second;
  if (existing.Property() && propertyData->Property()) {
    if (typeid(*existing.Property()) != typeid(*propertyData->Property())) {
      // The live object can hold only its own type; keep its value rather than lose the entry.
      Log::ErrorFormat(
          "Loaded value of property '{0}' has type '{1}' but the property has type '{2}'. The loaded "
          "value is skipped.",
          propertyData->Key(), TypeName(propertyData->Property().get()), TypeName(existing.Property().get()));
      return;
    }
    try {
      existing.Property()->SetBoxedValue(propertyData->Property()->BoxedValue());
    } catch (const std::exception& exception) {
      Log::ErrorFormat("Loaded value of property '{0}' could not be set: {1}", propertyData->Key(),
                       std::string(exception.what()));
      // Returns before the loading container is changed, so a value that could not be set leaves
      // the record's origin as it was.
      return;
    }
  }
  existing.SetLoadingDataContainerKey(propertyData->LoadingDataContainerKey());
}

// Hands out a released object once, as its entry is erased on return. An entry whose object has
// died is erased too and gives null, while one of another type stays for a later load with the
// matching type.
std::shared_ptr<ISmartProperty> Properties::TakeReleased(std::string_view key, const std::type_info& type) {
  auto it = released_.find(key);
  if (it == released_.end()) return nullptr;
  std::shared_ptr<ISmartProperty> held = it->second.lock();
  if (held && typeid(*held) != type) return nullptr;
  released_.erase(it);
  return held;
}

// Returns false for an unknown key and raises nothing, which makes repeated removal harmless. The
// key is read again after the erase, so it must not be a view of the map entry's own key.
bool Properties::RemoveProperty(std::string_view key) {
  auto it = propertyData_.find(key);
  if (it == propertyData_.end()) return false;
  // Keeps the record alive for the handlers of PropertyRemoved, which run once the registry no
  // longer contains it.
  PropertyDataPtr removed = it->second;
  propertyData_.erase(it);
  // Stored as a weak reference, so remembering the object does not prolong its life.
  if (removed && removed->Property()) released_[std::string(key)] = removed->Property();
  PropertyRemoved.Raise(removed);
  return true;
}

const Engine::TypeInfo* Properties::GetPropertyType(std::string_view key) const {
  PropertyDataPtr entry = GetPropertyData(key);
  if (!entry || !entry->Property()) return nullptr;
  const PropertyValueKind* kind = PropertyValueKinds::Of(*entry->Property());
  return kind ? &kind->PropertyType() : Engine::Types::Find(typeid(*entry->Property()));
}

// The value type is the first generic argument of the property type; null if the key, the type or
// the argument is absent.
const Engine::TypeInfo* Properties::GetPropertyValueType(std::string_view key) const {
  const Engine::TypeInfo* type = GetPropertyType(key);
  if (!type || type->GenericArguments().empty()) return nullptr;
  return type->GenericArguments().front();
}

bool Properties::WasPropertyMovedToOrFromContainer(std::string_view dataContainerKey) const {
  for (const auto& moved : movedProperties_)
    if (moved->CurrentDataContainerKey() == dataContainerKey || moved->LoadingDataContainerKey() == dataContainerKey)
      return true;
  return false;
}

// The first container that defines the key wins, in configuration order. The out parameter is set
// on both paths, to null when nothing is found.
Configuration::DataContainerConfigurationPtr Properties::TryGetPropertyConfig(
    std::string_view key, const Configuration::PropertyDefinition*& propertyDefinition) const {
  for (const auto& container : Configuration::GetAllDataContainers(dataConfigNode_.get())) {
    if (const auto* definition = container->FindPropertyDefinition(key)) {
      propertyDefinition = definition;
      return container;
    }
  }
  propertyDefinition = nullptr;
  return nullptr;
}

Configuration::DataContainerConfigurationPtr Properties::GetDataContainerConfig(
    std::string_view dataContainerKey) const {
  for (const auto& container : Configuration::GetAllDataContainers(dataConfigNode_.get()))
    if (container->key == dataContainerKey) return container;
  return nullptr;
}

std::string Properties::GetDefaultDataContainerKey() const {
  return dataConfigNode_ ? dataConfigNode_->defaultDataContainerKey : std::string();
}

// Reports the conflict and changes nothing: the property stays in the container it already has.
void Properties::ValidatePropertyDataContainer(const Halvorn::Data::PropertyData& propertyData,
                                               std::string_view dataContainerKey) const {
  if (propertyData.CurrentDataContainerKey() == dataContainerKey) return;
  Log::ErrorFormat(
      "You are trying to access property '{0}' from two different data containers: '{1}' and '{2}'. This is not "
      "supported. Call either GetProperty or GetTemporaryProperty for one property key.",
      propertyData.Key(), propertyData.CurrentDataContainerKey(), std::string(dataContainerKey));
}

void Properties::LogTypeMismatch(std::string_view key, const Halvorn::Data::PropertyData& propertyData) const {
  Log::ErrorFormat("Property with Key '{0}' was already created with different type '{1}'.", std::string(key),
                   TypeName(propertyData.Property().get()));
}

}  // namespace Halvorn::Data
