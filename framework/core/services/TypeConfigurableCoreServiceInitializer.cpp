/*
 * Finds the implementation class of a service interface through the configuration or the
 * attribute's default name, and sets up the list of required services once a class is found.
 */
#include "framework/core/services/TypeConfigurableCoreServiceInitializer.h"

#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Initialization {

TypeConfigurableCoreServiceInitializer::TypeConfigurableCoreServiceInitializer(
    const Engine::TypeInfo& serviceIdentifyingType, std::shared_ptr<const PropertyTree> config)
    : identifyingType_(&serviceIdentifyingType), config_(std::move(config)) {}

void TypeConfigurableCoreServiceInitializer::Initialize() {
  serviceType_ = ResolveServiceType();
  if (serviceType_) InitializeRequiredServicesTypesList();
}

const Engine::TypeInfo* TypeConfigurableCoreServiceInitializer::ResolveServiceType() const {
  const auto* key = identifyingType_->GetAttribute<ServiceTypeKeyAttribute>();
  if (!key) {
    Log::ErrorFormat("Cannot Initialize Service of type {0}. No 'ServiceTypeKeyAttribute' found on it.",
                     identifyingType_->DisplayName());
    return nullptr;
  }
  const PropertyTree::PropertyPtr configured = config_ ? config_->GetProperty(key->TypeKey) : nullptr;
  // An empty configured value counts as not configured and falls through to the default.
  if (configured && !configured->Value().empty()) {
    const Engine::TypeInfo* type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(configured->Value());
    if (!type)
      Log::ErrorFormat(
          "The reflected type {0} was not found in Assembly. This might have happened because of namespace change. "
          "Please verify your 'Services Facade Config'",
          configured->Value());
    return type;
  }
  // Having no default name yields null without logging anything, unlike a configured name that
  // cannot be found.
  if (key->DefaultType.empty()) return nullptr;
  return Utility::ReflectionUtility::GetTypeIncludingFormerNames(key->DefaultType);
}

}  // namespace Halvorn::Initialization
