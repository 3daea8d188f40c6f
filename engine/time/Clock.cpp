/*
 * Reads the standard library's steady clock, converted to whole nanoseconds.
 */
#include "engine/time/Clock.h"

namespace Engine {

Duration SteadyClock::Now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace Engine
