#pragma once
// One entry of the property registry and the unit that containers store: the live property with
// its key, format version and the containers it was asked for and loaded from. Records are shared
// between the registry and the containers, never copied.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/core/SmartProperty.h"

namespace Halvorn::Data {

class PropertyData {
 public:
  PropertyData() = default;
  PropertyData(const PropertyData&) = delete;
  PropertyData& operator=(const PropertyData&) = delete;

  const std::shared_ptr<ISmartProperty>& Property() const { return property_; }
  void SetProperty(std::shared_ptr<ISmartProperty> property);

  std::uint32_t Version() const { return version_; }
  void SetVersion(std::uint32_t version) { version_ = version; }

  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }
  const std::string& RequestDataContainerKey() const { return requestDataContainerKey_; }
  void SetRequestDataContainerKey(std::string key) { requestDataContainerKey_ = std::move(key); }
  const std::string& LoadingDataContainerKey() const { return loadingDataContainerKey_; }
  void SetLoadingDataContainerKey(std::string key) { loadingDataContainerKey_ = std::move(key); }

  // The container that saves the property; empty for a temporary property, which is never saved.
  const std::string& CurrentDataContainerKey() const {
    return requestDataContainerKey_.empty() ? loadingDataContainerKey_ : requestDataContainerKey_;
  }

  // Raised with this record whenever the live property's value changes.
  Engine::Event<PropertyData, PropertyData&> PropertyUpdated;

 private:
  std::shared_ptr<ISmartProperty> property_;
  std::uint32_t version_ = 0;
  std::string key_;
  std::string requestDataContainerKey_;
  std::string loadingDataContainerKey_;
  Engine::ScopedConnection propertyChanged_;
};

using PropertyDataPtr = std::shared_ptr<PropertyData>;
// Property key to record, ordinal order.
using PropertyDataMap = std::map<std::string, PropertyDataPtr, std::less<>>;

}  // namespace Halvorn::Data
