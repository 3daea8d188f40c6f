#pragma once
// The embedded square format's controller: its ads need their content creative only, and each
// square is built from the placement's next ready entry; it keeps no table of squares.

#include "framework/crosspromo/controllers/AdUnitControllerBase.h"

namespace Halvorn::CrossPromo {

class EmbeddedSquareController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;

  AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }
  bool RequireHostContent() const override { return false; }

  std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
};

}  // namespace Halvorn::CrossPromo
