/*
 * Counts holders and raises Locked only on the step from 0 to 1 and Unlocked only on the step from
 * 1 to 0, so nested holders cause no further events. The count has already changed when the
 * handlers run.
 */
#include "framework/core/threads/Semaphore.h"

#include <stdexcept>

#include "framework/core/json/PropertyTreeDiagnostics.h"

namespace Halvorn {

void Semaphore::Raise() {
  if (value_++ == 0) Locked.Raise();
}

void Semaphore::Release() {
  if (value_ == 0) {
    detail::ThrowProgrammingError(std::runtime_error("Semaphore exception: Value is 0 when trying to release"));
    // Keeps the count from going below 0 should the report above return.
    return;
  }
  if (--value_ == 0) Unlocked.Raise();
}

}  // namespace Halvorn
