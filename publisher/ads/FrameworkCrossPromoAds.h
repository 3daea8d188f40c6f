#pragma once
// The program's cross-promotion: the framework's cross-promotion service, asked for through Core
// on every use, so a service that is not started (or failed to start, or was stopped) means no ad
// is available and none is handed out. Each ad wraps one of the service's ad objects and passes
// its reports on as they come; a rewarded ad answers GrantReward from the service's rewarded ad,
// which sets it before it reports hidden. Main thread.

#include <memory>

#include "framework/crosspromo/ads/IAd.h"
#include "publisher/ads/CrossPromoAds.h"

namespace Tarnwick::HyperCasual {

class FrameworkCrossPromoAd final : public ICrossPromoAd {
 public:
  explicit FrameworkCrossPromoAd(std::shared_ptr<Halvorn::CrossPromo::IAd> ad);

  void Show() override { ad_->Show(); }
  void Hide() override { ad_->Hide(); }
  void Destroy() override { ad_->Destroy(); }
  bool IsRewarded() const override;
  bool GrantReward() const override;

  const std::shared_ptr<Halvorn::CrossPromo::IAd>& Ad() const { return ad_; }

 private:
  std::shared_ptr<Halvorn::CrossPromo::IAd> ad_;
  Engine::ConnectionGroup relays_;
};

class FrameworkCrossPromoAds final : public ICrossPromoAds {
 public:
  bool IsAdAvailable(AdUnit unit) override;
  std::shared_ptr<ICrossPromoAd> GetAd(AdUnit unit) override;
};

}  // namespace Tarnwick::HyperCasual
