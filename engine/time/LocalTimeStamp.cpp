/*
 * Formats an instant or a DateTime as fixed-width local text; both overloads end in the same
 * Format, so their results sort together.
 */
#include "engine/time/LocalTimeStamp.h"

#include <cstdio>
#include <ctime>

namespace Engine {
namespace {

std::string Format(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d-%02d-%02d_%03d", year, month, day, hour, minute, second,
                millisecond);
  return buffer;
}

}  // namespace

std::string LocalTimeStamp(std::chrono::system_clock::time_point instant) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
  // The part below a second is taken from the UTC count, since the conversion to local time works
  // in whole seconds.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
  return Format(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(milliseconds));
}

std::string LocalTimeStamp(const DateTime& local) {
  return Format(local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(), local.Second(),
                local.Millisecond());
}

}  // namespace Engine
