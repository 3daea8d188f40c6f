/*
 * Keeps the process-wide services in one struct behind one mutex and hands them out through static
 * methods. A service that is not installed is made as the desktop default on its first request and
 * then kept. Setters swap the pointer under the same lock; setting null, like Reset, brings the
 * default back at the next request.
 */
#include "engine/device/Device.h"

#include <mutex>

#include "engine/device/DesktopDeviceInfo.h"

namespace Engine {
namespace {

struct Services {
  std::mutex mutex;
  std::shared_ptr<const IDeviceInfo> info;
  std::shared_ptr<IUrlOpener> urlOpener;
  std::shared_ptr<IAdvertisingIdentifierSource> advertisingIdentifier;
};

// Built on the first call, which the language makes thread-safe, so it does not depend on the
// order of static initialisation.
Services& Installed() {
  static Services services;
  return services;
}

}  // namespace

const IDeviceInfo& Device::Info() {
  auto& services = Installed();
  std::lock_guard lock(services.mutex);
  if (!services.info) services.info = std::make_shared<DesktopDeviceInfo>();
  // The reference does not keep the object alive: SetInfo or Reset may destroy it, so don't hold
  // it across them.
  return *services.info;
}

void Device::SetInfo(std::shared_ptr<const IDeviceInfo> info) {
  std::lock_guard lock(Installed().mutex);
  Installed().info = std::move(info);
}

std::shared_ptr<IUrlOpener> Device::UrlOpener() {
  auto& services = Installed();
  std::lock_guard lock(services.mutex);
  if (!services.urlOpener) services.urlOpener = std::make_shared<RecordingUrlOpener>();
  return services.urlOpener;
}

void Device::SetUrlOpener(std::shared_ptr<IUrlOpener> opener) {
  std::lock_guard lock(Installed().mutex);
  Installed().urlOpener = std::move(opener);
}

void Device::SetAdvertisingIdentifierSource(std::shared_ptr<IAdvertisingIdentifierSource> source) {
  std::lock_guard lock(Installed().mutex);
  Installed().advertisingIdentifier = std::move(source);
}

bool Device::RequestAdvertisingIdentifierAsync(AdvertisingIdentifierHandler handler) {
  // This copy keeps the source alive and lets it be called after the lock is released, so a
  // handler that runs at once can call Device without deadlock.
  std::shared_ptr<IAdvertisingIdentifierSource> source;
  {
    auto& services = Installed();
    std::lock_guard lock(services.mutex);
    if (!services.advertisingIdentifier) services.advertisingIdentifier = std::make_shared<NoAdvertisingIdentifier>();
    source = services.advertisingIdentifier;
  }
  if (!handler) return false;
  return source->RequestAdvertisingIdentifierAsync(std::move(handler));
}

void Device::Reset() {
  std::lock_guard lock(Installed().mutex);
  Installed().info.reset();
  Installed().urlOpener.reset();
  Installed().advertisingIdentifier.reset();
}

}  // namespace Engine
