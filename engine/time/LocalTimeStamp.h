#pragma once
// The local date and time of an instant as text that sorts in time order and is safe in a file
// name on every system: "2026-12-27T20-11-10_123" (milliseconds last).

#include <chrono>
#include <string>

#include "engine/time/DateTime.h"

namespace Engine {

std::string LocalTimeStamp(std::chrono::system_clock::time_point instant = std::chrono::system_clock::now());
// The same text for a local date and time, such as Time::Now() from the injectable wall clock.
std::string LocalTimeStamp(const DateTime& local);

}  // namespace Engine
