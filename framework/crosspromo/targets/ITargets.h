#pragma once
// Plug-ins that report a display of an ad (impression targets) or take the player to the promoted
// app (click targets). The service offers each impression or click to its targets, highest
// Priority first, until one handles it. A target is made without arguments and keeps no per-call
// state; `done` runs once, on whatever thread the target's work finished, with true when the target
// handled the call and false to pass it on.

#include <cstdint>
#include <functional>

#include "framework/crosspromo/ads/AdUnit.h"
#include "framework/crosspromo/ads/DisplayedAdInfo.h"

namespace Halvorn::CrossPromo {

using TargetDone = std::function<void(bool handled)>;

class IImpressionTarget {
 public:
  virtual ~IImpressionTarget() = default;
  virtual std::int32_t Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo, TargetDone done) = 0;
};

class IClickTarget {
 public:
  virtual ~IClickTarget() = default;
  virtual std::int32_t Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual void ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo, TargetDone done) = 0;
};

}  // namespace Halvorn::CrossPromo
