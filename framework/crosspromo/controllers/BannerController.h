#pragma once
// The banner format's controller.

#include "engine/math/Vector2.h"
#include "framework/crosspromo/controllers/AdUnitControllerBase.h"

namespace Halvorn::CrossPromo {

class BannerController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;

  AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
  bool RequireHostContent() const override { return true; }

  // The banner size of the process (width, height): 320 by 50, fixed at the first call.
  static Engine::Vector2 GetSupportedBannerSize();
};

}  // namespace Halvorn::CrossPromo
