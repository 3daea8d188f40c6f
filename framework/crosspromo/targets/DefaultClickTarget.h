#pragma once
// The last click target: opens the click address as it stands.

#include "framework/crosspromo/targets/ITargets.h"

namespace Halvorn::CrossPromo {

class DefaultClickTarget final : public IClickTarget {
 public:
  std::int32_t Priority() const override { return -1000; }
  void Initialize() override {}
  void Deinitialize() override {}
  // Declines an empty address and one that is not http or https.
  Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) override;
};

}  // namespace Halvorn::CrossPromo
