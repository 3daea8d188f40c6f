#pragma once
// How the ad mechanisms reach cross-promotion: the one seam between them and the framework's
// cross-promotion service. The program's form asks the framework for the service on every use;
// tests put a scripted one in its place. Main thread.

#include <memory>

#include "engine/core/Event.h"
#include "framework/crosspromo/ads/AdUnit.h"

namespace Tarnwick::HyperCasual {

using Halvorn::CrossPromo::AdUnit;

// One cross-promotion ad, used for one show (a banner may be shown again after a hide).
class ICrossPromoAd : public Engine::EventSource<ICrossPromoAd> {
 public:
  virtual ~ICrossPromoAd() = default;

  // Displayed (its impression reported), failed to show, closed, clicked.
  Engine::Event<ICrossPromoAd> Shown;
  Engine::Event<ICrossPromoAd> ShowFailed;
  Engine::Event<ICrossPromoAd> Hidden;
  Engine::Event<ICrossPromoAd> Clicked;

  virtual void Show() = 0;
  // A banner hides and may be shown again; an interstitial closes and is spent. Raises Hidden.
  virtual void Hide() = 0;
  // Spent: it may not be shown again (a banner also unloads its view).
  virtual void Destroy() = 0;
  // A rewarded ad, which carries GrantReward.
  virtual bool IsRewarded() const = 0;
  // The player earned the reward; set before Hidden. False for other ads.
  virtual bool GrantReward() const = 0;
};

class ICrossPromoAds {
 public:
  virtual ~ICrossPromoAds() = default;
  // An ad of the format is ready for its default placement.
  virtual bool IsAdAvailable(AdUnit unit) = 0;
  // A new ad for the next ready one of the format's default placement; null when the service is
  // missing or nothing is ready.
  virtual std::shared_ptr<ICrossPromoAd> GetAd(AdUnit unit) = 0;
};

}  // namespace Tarnwick::HyperCasual
