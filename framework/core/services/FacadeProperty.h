#pragma once
// A typed slot of the facade that receives the service known by one interface: the start-up
// assigns each created service to the slot whose type is the service's identifying type, and
// clears it again when the instance is dropped.

#include <functional>
#include <memory>

#include "engine/core/TypeRegistry.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Initialization {

struct FacadeProperty {
  const Engine::TypeInfo* type = nullptr;
  // Null clears the slot.
  std::function<void(const std::shared_ptr<ICoreService>&)> assign;

  template <class I>
  static FacadeProperty For(std::shared_ptr<I>& slot) {
    return {&Engine::Types::Of<I>(),
            [&slot](const std::shared_ptr<ICoreService>& service) { slot = std::dynamic_pointer_cast<I>(service); }};
  }
};

}  // namespace Halvorn::Initialization
