/*
 * Turns the dependencies that services declare into a start order. OrderServices hands
 * TopologicalSort a callback that lists, for one service, the initializers it has to follow; the
 * sort itself places them. While answering, the callback also checks declared requirements, logs
 * what does not fit and clears requirementsMet in the shared result. An unmet requirement
 * therefore does not stop the sort, and the caller has to look at the flag before it uses the
 * order.
 */
#include "framework/core/services/ServiceDependencyOrder.h"

#include <stdexcept>
#include <string>

#include "framework/core/ExtensionMethods.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Initialization {
namespace {

using Engine::TypeInfo;

// Falls back to the declared text, so that a name which resolved to no type still appears in the
// message.
std::string DependencyText(const ServiceDependency& dependency) {
  return dependency.type ? dependency.type->FullName() : dependency.name;
}

bool MatchesAny(const CoreServiceInitializer& initializer, const std::vector<ServiceDependency>& dependencies) {
  for (const ServiceDependency& dependency : dependencies)
    if (IsMatchingDependency(initializer, dependency.type)) return true;
  return false;
}

// Keeps the order of the initializer list and adds an initializer once even when several
// dependencies match it.
std::vector<InitializerPtr> Matching(const std::vector<InitializerPtr>& initializers,
                                     const std::vector<ServiceDependency>& dependencies) {
  std::vector<InitializerPtr> result;
  for (const InitializerPtr& initializer : initializers)
    if (MatchesAny(*initializer, dependencies)) result.push_back(initializer);
  return result;
}

// Logs the requirement message and returns false when a required type is matched by no service or
// by more than one.
bool CheckRequirements(const CoreServiceInitializer& service, const std::vector<ServiceDependency>& required,
                       const std::vector<InitializerPtr>& candidates) {
  std::vector<std::string> missing;
  std::string redundant;
  for (const ServiceDependency& dependency : required) {
    std::vector<const CoreServiceInitializer*> matches;
    // An unresolved dependency has a null type, which matches nothing, so it ends up among the
    // missing ones.
    for (const InitializerPtr& candidate : candidates)
      if (IsMatchingDependency(*candidate, dependency.type)) matches.push_back(candidate.get());
    if (matches.empty()) {
      missing.push_back(DependencyText(dependency));
    } else if (matches.size() > 1) {
      redundant += "\n'" + DependencyText(dependency) + "': ";
      for (const CoreServiceInitializer* match : matches) redundant += "'" + match->ServiceType()->FullName() + "', ";
    }
  }
  if (missing.empty() && redundant.empty()) return true;
  std::string message = "Cannot Initialize Core. Services required by '" + service.ServiceType()->FullName() +
                        "' are not set up correctly.";
  if (!missing.empty()) {
    message += "\nMissing required services: ";
    for (std::size_t i = 0; i < missing.size(); ++i) message += (i ? ", '" : "'") + missing[i] + "'";
    message += ".";
  }
  if (!redundant.empty()) message += "\nRedundant implementations found of required service types:" + redundant;
  message +=
      "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of services.";
  Log::Error(message);
  return false;
}

}  // namespace

bool IsMatchingDependency(const CoreServiceInitializer& initializer, const TypeInfo* type) {
  if (!type) return false;
  const TypeInfo* identifying = initializer.ServiceIdentifyingType();
  if (type == initializer.ServiceType() || type == identifying) return true;
  if (!identifying || !type->HasAttribute<ObsoleteAttribute>()) return false;
  // Both directions count: the obsolete type may be a descendant or an ancestor of the identifying
  // type.
  return type->IsAssignableTo(*identifying) || identifying->IsAssignableTo(*type);
}

ServiceOrder OrderServices(const std::vector<InitializerPtr>& initializers,
                           const std::vector<const TypeInfo*>& configuredIdentifyingTypes) {
  std::vector<ServiceDependency> configured;
  for (const TypeInfo* type : configuredIdentifyingTypes) configured.push_back({type->FullName(), type});

  ServiceOrder order;
  auto dependencies = [&](const InitializerPtr& service) {
    const ServiceDependencies& declared = service->RequiredServices();
    // A missing declaration and an empty one differ: without one the service waits for the
    // configured set, while an empty list yields no required services and passes the check.
    std::vector<InitializerPtr> result = Matching(initializers, declared ? *declared : configured);
    // The candidates are already narrowed to those that match some requirement, which loses
    // nothing, since the check only counts matches.
    if (declared && !CheckRequirements(*service, *declared, result)) order.requirementsMet = false;
    if (const ServiceDependencies& after = service->InitializeAfterServices()) {
      std::vector<InitializerPtr> later = Matching(initializers, *after);
      // With only an after-list, that list replaces the configured default set instead of adding
      // to it.
      if (!declared) return later;
      result.insert(result.end(), later.begin(), later.end());
    }
    return result;
  };
  try {
    order.initializers = ExtensionMethods::TopologicalSort(initializers, dependencies, true);
  } catch (const std::exception& exception) {
    throw std::runtime_error(
        std::string("Core initialization failed. Cyclic dependency between services found. Details can be found in "
                    "inner exception:\n'") +
        exception.what() + "'");
  }
  return order;
}

}  // namespace Halvorn::Initialization
