#pragma once
// Reports each display of a cross-promotion ad to the maker's backend as a "display" event posted
// to its "api/event", before the default impression target (Priority 100). One attempt, no retry;
// a failed send is logged and still counts as reported.
//
// Consent: while Analytics is Denied nothing is sent and the impression counts as handled, so no
// other target reports it either. The advertising identifier goes out only while that consent is
// Granted and the platform allows tracking; otherwise, and without a consent service, the zero
// identifier does. An ad that carries its own impression address is passed on after the event,
// so that the default target also calls that address, and so is every impression while no backend
// address is configured (with one warning).

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"
#include "framework/crosspromo/brisel/BriselPayloads.h"
#include "framework/crosspromo/targets/ITargets.h"

namespace Halvorn::CrossPromo::Brisel {

class BriselImpressionTarget final : public IImpressionTarget {
 public:
  std::int32_t Priority() const override { return 100; }
  void Initialize() override;
  void Deinitialize() override;
  Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) override;

  // "default" (the embedded square), "banner", "interstitial", "rewarded"; throws std::out_of_range
  // for another value.
  static std::string_view AdUnitName(AdUnit adUnit);

 private:
  // Asks the platform again; its answer replaces the kept identifier.
  void RequestIdentifier();
  std::string KeptIdentifier() const;
  static Task<> SendRequest(std::string address, EventPayload payload);

  // Shared with the platform's answers, which may come after the target has stopped.
  struct Identifier {
    std::mutex mutex;
    std::string idfa;
  };
  std::shared_ptr<Identifier> identifier_ = std::make_shared<Identifier>();
  // The latest request to the platform, held so that its answer is taken.
  Task<AdvertisingIdentifierAnswer> pendingAnswer_;
  std::string appId_;
  bool warnedOfNoAddress_ = false;
  Engine::ScopedConnection consentChanged_;
};

}  // namespace Halvorn::CrossPromo::Brisel
