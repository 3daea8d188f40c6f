#pragma once
// The desktop's device facts: those read once at start (see DesktopDeviceFacts.h), with the
// network read again at each question. A desktop has no haptics: vibrations are only counted. The
// battery is unknown here; the SDL platform's form reads it (engine/platform/SdlDeviceInfo.h).

#include <ifaddrs.h>

#include <utility>

#include "engine/device/IDeviceInfo.h"

namespace Engine {

class DesktopDeviceInfo : public StaticDeviceInfo {
 public:
  DesktopDeviceInfo();
  explicit DesktopDeviceInfo(DeviceFacts facts) : StaticDeviceInfo(std::move(facts)) {}

  bool InternetReachable() const override;
};

// Whether the list (as getifaddrs gives it) has an interface that is up and running, is not the
// loopback and has an IPv4 or IPv6 address.
bool HasNetworkBeyondLoopback(const ifaddrs* interfaces);

}  // namespace Engine
