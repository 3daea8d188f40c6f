#pragma once
// Read access to a container's stored properties, for code that only looks at stored data (the
// copies of a data conflict).

#include <functional>
#include <string>
#include <string_view>

#include "framework/core/logging/Log.h"
#include "framework/data/property/PropertyData.h"

namespace Halvorn::Data {

class IReadonlyDataContainer {
 public:
  virtual ~IReadonlyDataContainer() = default;

  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::function<void(bool)> callback) = 0;
  virtual bool TryLoad(std::string_view key, PropertyDataPtr& propertyData) = 0;

  // The stored value, or `defaultValue` (logged) when the key is missing or of another type.
  template <class T>
  T GetPropertyValue(std::string_view key, const T& defaultValue = T{}) {
    PropertyDataPtr loaded;
    if (!TryLoad(key, loaded) || !loaded) {
      Log::Error("Property not found: " + std::string(key));
      return defaultValue;
    }
    if (!loaded->Property()) return T{};
    auto typed = std::dynamic_pointer_cast<SmartProperty<T>>(loaded->Property());
    if (!typed) {
      Log::Error("Stored property '" + std::string(key) + "' has another type than the one asked for.");
      return defaultValue;
    }
    return typed->Value();
  }
};

}  // namespace Halvorn::Data
