/*
 * Reads the time and the zone offset from the operating system and converts both to 100-nanosecond
 * ticks.
 */
#include "engine/time/WallClock.h"

#include <chrono>
#include <ctime>

namespace Engine {

DateTime SystemWallClock::UtcNow() const {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<Ticks>(sinceEpoch).count();
  return DateTime(DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

Ticks SystemWallClock::LocalOffset(DateTime utc) const {
  const std::time_t seconds = static_cast<std::time_t>(utc.UnixMilliseconds() / 1000);
  std::tm local{};
  // If the conversion fails, local time equals UTC.
  if (localtime_r(&seconds, &local) == nullptr) return Ticks::zero();
  // tm_gmtoff is in seconds, positive east of UTC.
  return std::chrono::duration_cast<Ticks>(std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace Engine
