#pragma once
// The embedded square format's controller: its ads need their content creative only.

#include "framework/crosspromo/controllers/AdUnitControllerBase.h"

namespace Halvorn::CrossPromo {

class EmbeddedSquareController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;

  AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }
  bool RequireHostContent() const override { return false; }
};

}  // namespace Halvorn::CrossPromo
