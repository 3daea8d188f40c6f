#include "engine/device/Device.h"

#include "engine/device/DesktopDeviceFacts.h"

namespace Engine {
namespace {

std::shared_ptr<const IDeviceInfo>& Installed() {
  static std::shared_ptr<const IDeviceInfo> info;
  return info;
}

}  // namespace

const IDeviceInfo& Device::Info() {
  auto& info = Installed();
  if (!info) info = std::make_shared<StaticDeviceInfo>(ReadDesktopDeviceFacts());
  return *info;
}

void Device::SetInfo(std::shared_ptr<const IDeviceInfo> info) { Installed() = std::move(info); }

void Device::Reset() { Installed().reset(); }

}  // namespace Engine
