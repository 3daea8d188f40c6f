#pragma once
// Reports an impression by calling the ad's impression address: up to 3 attempts, one after the
// other. Declines an empty or non-web address and an impression that failed 3 times.

#include "framework/crosspromo/targets/ITargets.h"

namespace Halvorn::CrossPromo {

class DefaultImpressionTarget final : public IImpressionTarget {
 public:
  static constexpr int kAttempts = 3;

  std::int32_t Priority() const override { return 0; }
  void Initialize() override {}
  void Deinitialize() override {}
  Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) override;
};

}  // namespace Halvorn::CrossPromo
