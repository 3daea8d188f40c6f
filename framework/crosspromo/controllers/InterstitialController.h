#pragma once
// The interstitial format's controller.

#include "framework/crosspromo/controllers/AdUnitControllerBase.h"

namespace Halvorn::CrossPromo {

class InterstitialController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;

  AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }
  bool RequireHostContent() const override { return true; }
};

}  // namespace Halvorn::CrossPromo
