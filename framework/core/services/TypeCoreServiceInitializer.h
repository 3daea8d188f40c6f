#pragma once
// The initializer of a concretely discovered service class. It is known by the first interface
// of the class (in registration order, inherited ones included) that carries
// ServiceIdentifyingTypeAttribute, else by the class itself.

#include "framework/core/services/CoreServiceInitializer.h"

namespace Halvorn::Initialization {

class TypeCoreServiceInitializer final : public CoreServiceInitializer {
 public:
  explicit TypeCoreServiceInitializer(const Engine::TypeInfo& serviceType);

  const Engine::TypeInfo* ServiceType() const override { return serviceType_; }
  const Engine::TypeInfo* ServiceIdentifyingType() const override { return identifyingType_; }

 protected:
  const char* InitializerClassName() const override { return "TypeCoreServiceInitializer"; }

 private:
  const Engine::TypeInfo* serviceType_;
  const Engine::TypeInfo* identifyingType_;
};

}  // namespace Halvorn::Initialization
