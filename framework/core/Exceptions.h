#pragma once
// The single place where the framework raises programming errors. The diagnostics switch decides
// whether `Throw` throws or only reports "Exception has not been thrown! <message>" to the engine's
// error log and returns, so that each caller goes on with its documented fallback. The switch is
// off until `Initialize` runs; start-up calls it with the configuration's "diagnostics" subtree,
// whose "throwExceptions" value ("true" in any case switches throwing on) it then follows.

#include <atomic>
#include <exception>
#include <memory>
#include <type_traits>

#include "engine/core/Event.h"
#include "framework/core/SmartProperty.h"

namespace Halvorn {

class PropertyTree;

class Exceptions {
 public:
  static constexpr const char* throwExceptionsPropertyPath = "throwExceptions";

  // Follows the tree's "throwExceptions" property; without a tree, or when the tree lacks it, a
  // standalone property holding "true". Replaces any earlier subscription.
  static void Initialize(const std::shared_ptr<PropertyTree>& diagnosticsConfig);
  // Stops following the property; the switch keeps its last state.
  static void Deinitialize();

  static bool ThrowExceptions() { return throwExceptions_.load(std::memory_order_acquire); }
  // For the typed configuration and tests; a later change of a followed property overrides it.
  static void SetThrowExceptions(bool value) { throwExceptions_.store(value, std::memory_order_release); }

  template <class E>
  static void Throw(E exception) {
    static_assert(std::is_base_of_v<std::exception, E>, "Exceptions::Throw takes a std::exception.");
    if (ThrowExceptions()) throw exception;
    Report(exception);
  }

  // Raised with each exception that the switch kept from being thrown, before it is reported.
  static inline Engine::Event<Exceptions, const std::exception&> WouldThrow;

  // Unsubscribes and switches off again.
  static void ResetForTests();

 private:
  static void Report(const std::exception& exception);
  static void Apply(const std::string& value);

  static inline std::atomic<bool> throwExceptions_{false};
  static inline std::shared_ptr<SmartProperty<std::string>> throwExceptionsProperty_;
  static inline Engine::ScopedConnection subscription_;
};

}  // namespace Halvorn
