#pragma once
// The desktop's device facts with the battery read from SDL's power information at each question.

#include <utility>

#include "engine/device/DesktopDeviceInfo.h"

namespace Engine {

class SdlDeviceInfo final : public DesktopDeviceInfo {
 public:
  SdlDeviceInfo() = default;
  explicit SdlDeviceInfo(DeviceFacts facts) : DesktopDeviceInfo(std::move(facts)) {}

  float BatteryLevel() const override;
  Engine::BatteryStatus BatteryStatus() const override;
};

struct BatteryReading {
  float level = -1;  // 0..1; -1 when unknown
  Engine::BatteryStatus status = Engine::BatteryStatus::Unknown;
};

// SDL's power state and percentage (-1 when unknown) as a battery reading: a machine without a
// battery, or one that does not say, reads as unknown.
BatteryReading BatteryFromPowerInfo(int sdlPowerState, int percent);

}  // namespace Engine
