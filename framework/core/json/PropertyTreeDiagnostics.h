#pragma once
// Where the property tree and the semaphore report programming errors: through the diagnostics
// switch, which throws or reports and returns. Callers are written to go on when a switched-off
// report returns.

#include <utility>

#include "framework/core/Exceptions.h"

namespace Halvorn::detail {

template <typename Error>
void ThrowProgrammingError(Error error) {
  Exceptions::Throw(std::move(error));
}

}  // namespace Halvorn::detail
