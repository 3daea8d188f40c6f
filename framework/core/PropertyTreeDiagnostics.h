#pragma once
// Where the property tree, smart properties, the semaphore and the JSON reader report programming
// errors: through the diagnostics switch, which throws or reports and returns. Callers are written
// to go on when a switched-off report returns. Log lines go through the interim log bridge.

#include <utility>

#include "framework/core/Exceptions.h"
#include "framework/core/LogBridge.h"

namespace Halvorn::detail {

template <typename Error>
void ThrowProgrammingError(Error error) {
  Exceptions::Throw(std::move(error));
}

}  // namespace Halvorn::detail
