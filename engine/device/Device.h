#pragma once
// The process-wide device facts: the desktop's own until something else is installed.

#include <memory>

#include "engine/device/IDeviceInfo.h"

namespace Engine {

class Device {
 public:
  static const IDeviceInfo& Info();
  static void SetInfo(std::shared_ptr<const IDeviceInfo> info);
  // Back to the desktop's facts (tests).
  static void Reset();
};

}  // namespace Engine
