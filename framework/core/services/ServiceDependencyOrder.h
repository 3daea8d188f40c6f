#pragma once
// The start order of the services of one start: every service after the services it depends on,
// independent services in list order. A service without declarations depends on every
// key-configured service; declared required services must each match exactly one service, else
// the requirement message is logged and the order reports the requirements as unmet.

#include <memory>
#include <vector>

#include "framework/core/services/CoreServiceInitializer.h"

namespace Halvorn::Initialization {

using InitializerPtr = std::shared_ptr<CoreServiceInitializer>;

// True when `type` is the initializer's implementation or identifying type, or, for a type marked
// obsolete, when it and the identifying type are related by inheritance.
bool IsMatchingDependency(const CoreServiceInitializer& initializer, const Engine::TypeInfo* type);

struct ServiceOrder {
  std::vector<InitializerPtr> initializers;
  bool requirementsMet = true;
};

// Throws std::runtime_error with the start's cycle message when the dependencies form a cycle.
ServiceOrder OrderServices(const std::vector<InitializerPtr>& initializers,
                           const std::vector<const Engine::TypeInfo*>& configuredIdentifyingTypes);

}  // namespace Halvorn::Initialization
