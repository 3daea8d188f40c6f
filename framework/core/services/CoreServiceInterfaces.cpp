/*
 * Names a service for messages, falling back to the typeid name when its type is not registered.
 */
#include "framework/core/services/CoreServiceInterfaces.h"

#include <typeindex>

#include "engine/core/TypeRegistry.h"

namespace Halvorn {

std::string RuntimeTypeName(const ICoreServiceBase& service) {
  // Through the polymorphic base, typeid yields the most derived class.
  const std::type_index type(typeid(service));
  const Engine::TypeInfo* info = Engine::Types::Find(type);
  return info && info->IsRegistered() ? info->FullName() : std::string(type.name());
}

}  // namespace Halvorn
