#pragma once
// The process-wide device services: its facts (the desktop's own until something else is
// installed), how addresses are opened (recorded, never shown, until an opener is installed) and
// the advertising identifier (refused, as a desktop has none, until a source is installed). Install on the main thread
// before use; use from any thread.

#include <memory>

#include "engine/device/AdvertisingIdentifier.h"
#include "engine/device/IDeviceInfo.h"
#include "engine/device/UrlOpener.h"

namespace Engine {

class Device {
 public:
  static const IDeviceInfo& Info();
  static void SetInfo(std::shared_ptr<const IDeviceInfo> info);

  static std::shared_ptr<IUrlOpener> UrlOpener();
  static void SetUrlOpener(std::shared_ptr<IUrlOpener> opener);

  static void SetAdvertisingIdentifierSource(std::shared_ptr<IAdvertisingIdentifierSource> source);
  // See AdvertisingIdentifier.h. False, and the handler never called, when refused or empty.
  static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierHandler handler);

  // Back to the desktop's facts, the recording opener and no advertising identifier (tests).
  static void Reset();
};

}  // namespace Engine
