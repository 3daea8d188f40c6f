#pragma once
// The initializer of a service interface that carries ServiceTypeKeyAttribute: Initialize()
// resolves the implementation from the configuration value at the attribute's key, else from the
// attribute's default type name. A configured name that resolves to nothing leaves the
// implementation unset (the default is not tried), with an error.

#include <memory>

#include "framework/core/json/PropertyTree.h"
#include "framework/core/services/CoreServiceInitializer.h"

namespace Halvorn::Initialization {

class TypeConfigurableCoreServiceInitializer final : public CoreServiceInitializer {
 public:
  TypeConfigurableCoreServiceInitializer(const Engine::TypeInfo& serviceIdentifyingType,
                                         std::shared_ptr<const PropertyTree> config);

  const Engine::TypeInfo* ServiceType() const override { return serviceType_; }
  const Engine::TypeInfo* ServiceIdentifyingType() const override { return identifyingType_; }
  void Initialize() override;

 protected:
  const char* InitializerClassName() const override { return "TypeConfigurableCoreServiceInitializer"; }

 private:
  const Engine::TypeInfo* ResolveServiceType() const;

  const Engine::TypeInfo* identifyingType_;
  std::shared_ptr<const PropertyTree> config_;
  const Engine::TypeInfo* serviceType_ = nullptr;
};

}  // namespace Halvorn::Initialization
