#pragma once
// The rewarded format's controller.

#include "framework/crosspromo/controllers/AdUnitControllerBase.h"

namespace Halvorn::CrossPromo {

class RewardedController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;

  AdUnit SupportedAdUnit() const override { return AdUnit::Rewarded; }
  bool RequireHostContent() const override { return true; }
};

}  // namespace Halvorn::CrossPromo
