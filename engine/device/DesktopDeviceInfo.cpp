/*
 * The default constructor reads the machine's facts once and hands them to the base class, while
 * the network question is answered from a fresh interface list on each call.
 */
#include "engine/device/DesktopDeviceInfo.h"

#include <net/if.h>
#include <sys/socket.h>

#include "engine/device/DesktopDeviceFacts.h"

namespace Engine {

DesktopDeviceInfo::DesktopDeviceInfo() : StaticDeviceInfo(ReadDesktopDeviceFacts()) {}

bool HasNetworkBeyondLoopback(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    // getifaddrs may list an interface without an address, which has no family to read.
    if (i->ifa_addr == nullptr) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = i->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) return true;
  }
  return false;
}

bool DesktopDeviceInfo::InternetReachable() const {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  const bool reachable = HasNetworkBeyondLoopback(interfaces);
  // The caller owns the list, so it is freed once the answer is taken.
  freeifaddrs(interfaces);
  return reachable;
}

}  // namespace Engine
