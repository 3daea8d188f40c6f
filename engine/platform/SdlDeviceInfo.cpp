/*
 * Answers battery questions by asking SDL afresh each time and mapping its power state and
 * percentage to a BatteryReading, so level and status come from separate readings.
 */
#include "engine/platform/SdlDeviceInfo.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace {

BatteryReading ReadBattery() {
  int percent = -1;
  const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
  return BatteryFromPowerInfo(state, percent);
}

}  // namespace

BatteryReading BatteryFromPowerInfo(int sdlPowerState, int percent) {
  BatteryReading reading;
  switch (sdlPowerState) {
    case SDL_POWERSTATE_ON_BATTERY:
      reading.status = BatteryStatus::Discharging;
      break;
    case SDL_POWERSTATE_CHARGING:
      reading.status = BatteryStatus::Charging;
      break;
    case SDL_POWERSTATE_CHARGED:
      reading.status = BatteryStatus::Full;
      break;
    default:
      // Any other state leaves the level at -1, even when a percentage came with it.
      return reading;
  }
  // Percentages above 100 are cut to 1.0; a charged battery without one counts as full.
  if (percent >= 0)
    reading.level = static_cast<float>(std::min(percent, 100)) / 100.0f;
  else if (reading.status == BatteryStatus::Full)
    reading.level = 1;
  return reading;
}

float SdlDeviceInfo::BatteryLevel() const { return ReadBattery().level; }

BatteryStatus SdlDeviceInfo::BatteryStatus() const { return ReadBattery().status; }

}  // namespace Engine
