#pragma once
// Brings a stored property from one format version to the next. The game writes one for each
// format change it makes and lists their type names, in order, in the property's definition.

#include <memory>

#include "framework/core/SmartProperty.h"

namespace Halvorn {

class ISmartPropertyConverter {
 public:
  virtual ~ISmartPropertyConverter() = default;
  virtual std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> property) = 0;
};

}  // namespace Halvorn
