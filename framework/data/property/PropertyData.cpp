/*
 * Keeps PropertyUpdated tied to the live property currently held, dropping the old subscription
 * before a new one is made.
 */
#include "framework/data/property/PropertyData.h"

namespace Halvorn::Data {

void PropertyData::SetProperty(std::shared_ptr<ISmartProperty> property) {
  propertyChanged_.Disconnect();
  property_ = std::move(property);
  if (property_)
    propertyChanged_ = property_->ValueChanged.Connect([this](ISmartProperty&) { PropertyUpdated.Raise(*this); });
}

}  // namespace Halvorn::Data
