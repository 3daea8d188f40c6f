/*
 * Works out, once in the constructor, by which type a discovered service class is known.
 */
#include "framework/core/services/TypeCoreServiceInitializer.h"

namespace Halvorn::Initialization {
namespace {

const Engine::TypeInfo* FirstIdentifyingInterface(const Engine::TypeInfo& type) {
  // The search goes depth first: everything a base inherits is searched before the next base in
  // the list.
  for (const Engine::BaseLink& base : type.Bases()) {
    if (base.type->IsInterface() && base.type->HasAttribute<ServiceIdentifyingTypeAttribute>()) return base.type;
    if (const Engine::TypeInfo* inherited = FirstIdentifyingInterface(*base.type)) return inherited;
  }
  return nullptr;
}

}  // namespace

TypeCoreServiceInitializer::TypeCoreServiceInitializer(const Engine::TypeInfo& serviceType)
    : serviceType_(&serviceType), identifyingType_(FirstIdentifyingInterface(serviceType)) {
  if (!identifyingType_) identifyingType_ = serviceType_;
}

}  // namespace Halvorn::Initialization
