#pragma once
// The optional engine object a log message is about. Kept as an opaque address so the logger does
// not depend on the object model; outputs that can show the object resolve it themselves.

#include <type_traits>

namespace Halvorn {

struct LogContext {
  constexpr LogContext() = default;
  constexpr LogContext(std::nullptr_t) {}  // NOLINT: a null context is written as nullptr
  // Any object pointer but text, so a string literal is never taken for a context.
  template <typename T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char>) constexpr LogContext(const T* o)
      : object(o) {}  // NOLINT: implicit on purpose

  const void* object = nullptr;

  friend constexpr bool operator==(LogContext, LogContext) = default;
};

}  // namespace Halvorn
