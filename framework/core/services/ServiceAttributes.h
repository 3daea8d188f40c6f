#pragma once
// Type attributes that steer the start-up, attached when a type is registered:
//
//   Types::RegisterInterface<IDataService>("Halvorn.Data.IDataService")
//       .Implements<ICoreService>()
//       .Attribute(ServiceTypeKeyAttribute("servicesFacade/servicesConfig/dataServiceType",
//       "Halvorn.Data.DataService")) .Attribute(ServiceInitializationConfigurationAttribute(true));
//   Types::Register<DataService>("Halvorn.Data.DataService")
//       .Base<AsyncCoreService>().Implements<IDataService>()
//       .Attribute(RequiredServicesAttribute::Of<ISceneBehaviourHostService>())
//       .Attribute(InitializeAfterServicesAttribute::Of<ILoggerConfiguratorService>());
//
// Type lists hold full type names, resolved (former names included) when the start-up reads them.
// The typed form takes the full names of types registered before it.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace Halvorn {

namespace detail {
template <class... T>
std::vector<std::string> FullNamesOf() {
  return {Engine::Types::Of<T>().FullName()...};
}
}  // namespace detail

// On a service interface whose implementation the configuration chooses.
struct ServiceTypeKeyAttribute {
  ServiceTypeKeyAttribute(std::string typeKey, std::string defaultType = {})
      : TypeKey(std::move(typeKey)), DefaultType(std::move(defaultType)) {}
  std::string TypeKey;      // configuration path of the implementation's type name
  std::string DefaultType;  // full type name used when the configuration gives none
};

// On a service interface or class: whether its failed start fails the whole start.
struct ServiceInitializationConfigurationAttribute {
  explicit ServiceInitializationConfigurationAttribute(bool failCoreInitializationOnServiceInitializationFail = false)
      : FailCoreInitializationOnServiceInitializationFail(failCoreInitializationOnServiceInitializationFail) {}
  bool FailCoreInitializationOnServiceInitializationFail;
};

// On the interface by which a concretely discovered service is known.
struct ServiceIdentifyingTypeAttribute {};

// Marks a type kept only for older code; a dependency on such a type also matches the services
// related to it by inheritance.
struct ObsoleteAttribute {
  std::string Message;
};

// On an implementation class: services that must exist exactly once and start before it. An
// empty list means no requirements.
struct RequiredServicesAttribute {
  RequiredServicesAttribute() = default;
  explicit RequiredServicesAttribute(std::vector<std::string> typeNames)
      : RequiredServicesTypeNames(std::move(typeNames)) {}
  template <class... T>
  static RequiredServicesAttribute Of() {
    return RequiredServicesAttribute(detail::FullNamesOf<T...>());
  }
  std::vector<std::string> RequiredServicesTypeNames;
};

// On an implementation class: services that, when they exist, start before it.
struct InitializeAfterServicesAttribute {
  InitializeAfterServicesAttribute() = default;
  explicit InitializeAfterServicesAttribute(std::vector<std::string> typeNames)
      : ServicesTypeNames(std::move(typeNames)) {}
  template <class... T>
  static InitializeAfterServicesAttribute Of() {
    return InitializeAfterServicesAttribute(detail::FullNamesOf<T...>());
  }
  std::vector<std::string> ServicesTypeNames;
};

// Older forms, read only when the newer attribute is absent.
struct RequiredModulesAttribute {
  RequiredModulesAttribute() = default;
  explicit RequiredModulesAttribute(std::vector<std::string> typeNames)
      : RequiredModulesTypeNames(std::move(typeNames)) {}
  std::vector<std::string> RequiredModulesTypeNames;
};

struct InitializeAfterModulesAttribute {
  InitializeAfterModulesAttribute() = default;
  explicit InitializeAfterModulesAttribute(std::vector<std::string> typeNames)
      : ModulesTypeNames(std::move(typeNames)) {}
  std::vector<std::string> ModulesTypeNames;
};

}  // namespace Halvorn
