#pragma once
// Plug-ins that report a display of an ad (impression targets) or take the player to the promoted
// app (click targets). The service offers each impression or click to its targets, highest
// Priority first, until one handles it. A target is made without arguments and keeps no per-call
// state; its task finishes with true when it handled the call and false to pass it on, and may
// fail (the service logs that and asks the next target).

#include <cstdint>

#include "framework/core/threads/Task.h"
#include "framework/crosspromo/ads/AdUnit.h"
#include "framework/crosspromo/ads/DisplayedAdInfo.h"

namespace Halvorn::CrossPromo {

class IImpressionTarget {
 public:
  virtual ~IImpressionTarget() = default;
  virtual std::int32_t Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) = 0;
};

class IClickTarget {
 public:
  virtual ~IClickTarget() = default;
  virtual std::int32_t Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) = 0;
};

}  // namespace Halvorn::CrossPromo
