#pragma once
// Turns the diagnostics switch to throwing for the life of the object, for tests that check a
// refusal by its exception, and back to its start-up state (off) after.

#include "framework/core/Exceptions.h"

namespace Halvorn::Testing {

class ThrowingExceptions {
 public:
  ThrowingExceptions() { Halvorn::Exceptions::SetThrowExceptions(true); }
  ~ThrowingExceptions() { Halvorn::Exceptions::SetThrowExceptions(false); }
  ThrowingExceptions(const ThrowingExceptions&) = delete;
  ThrowingExceptions& operator=(const ThrowingExceptions&) = delete;
};

}  // namespace Halvorn::Testing
