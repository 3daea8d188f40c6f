/*
 * Adapts the framework's cross-promotion service and its ads to the interfaces the ad mechanisms
 * use. Both questions to the service go through StartedService, so a service that is absent or not
 * initialized gives the same answer as one with no ad. An ad that is handed out is wrapped, and
 * the wrapper raises its own events when the wrapped ad raises the matching ones.
 */
#include "publisher/ads/FrameworkCrossPromoAds.h"

#include "framework/core/Core.h"
#include "framework/crosspromo/ads/Rewarded.h"
#include "framework/crosspromo/service/CrossPromoService.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::CrossPromo::CrossPromoService;

// The service while it is started; null otherwise.
std::shared_ptr<CrossPromoService> StartedService() {
  auto service = Core::GetService<CrossPromoService>();
  return service && service->IsInitialized() ? service : nullptr;
}

}  // namespace

// Needs a non-null ad, since it connects to the ad's events at once; GetAd checks for null before
// wrapping.
FrameworkCrossPromoAd::FrameworkCrossPromoAd(std::shared_ptr<Halvorn::CrossPromo::IAd> ad) : ad_(std::move(ad)) {
  relays_ += ad_->Shown.Connect([this] { Raise(Shown); });
  relays_ += ad_->ShowFailed.Connect([this] { Raise(ShowFailed); });
  relays_ += ad_->Hidden.Connect([this] { Raise(Hidden); });
  relays_ += ad_->Clicked.Connect([this] { Raise(Clicked); });
}

bool FrameworkCrossPromoAd::IsRewarded() const {
  // Decided by the ad object's own type, not by the format that was asked for.
  return dynamic_cast<const Halvorn::CrossPromo::Rewarded*>(ad_.get()) != nullptr;
}

bool FrameworkCrossPromoAd::GrantReward() const {
  const auto* rewarded = dynamic_cast<const Halvorn::CrossPromo::Rewarded*>(ad_.get());
  return rewarded && rewarded->GrantReward();
}

bool FrameworkCrossPromoAds::IsAdAvailable(AdUnit unit) {
  const auto service = StartedService();
  return service && service->IsAdAvailable(unit);
}

std::shared_ptr<ICrossPromoAd> FrameworkCrossPromoAds::GetAd(AdUnit unit) {
  const auto service = StartedService();
  if (!service) return nullptr;
  std::shared_ptr<Halvorn::CrossPromo::IAd> ad = service->GetAd(unit);
  return ad ? std::make_shared<FrameworkCrossPromoAd>(std::move(ad)) : nullptr;
}

}  // namespace Tarnwick::HyperCasual
