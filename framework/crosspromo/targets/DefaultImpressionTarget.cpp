/*
 * Awaits one impression request per round, with no pause between rounds, and stops at the first
 * successful response.
 */
#include "framework/crosspromo/targets/DefaultImpressionTarget.h"

#include <exception>
#include <string>

#include "framework/core/logging/Log.h"
#include "framework/crosspromo/targets/TargetRequest.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {

Task<bool> DefaultImpressionTarget::ExecuteImpression(AdUnit, DisplayedAdInfo adInfo) {
  if (!ParseWebAddress(adInfo.impressionTrackingUrl)) co_return false;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    bool handled = false;
    // An exception counts as a failed attempt, just like an unsuccessful response: it is caught
    // inside the loop so that the remaining attempts still run.
    try {
      const RequestOutcome response = co_await SendTargetRequest(adInfo.impressionTrackingUrl, true);
      handled = response.success;
    } catch (const std::exception& error) {
      Log::WarningFormat("[cp] Unexpected exception when sending impression.\n{0}", std::string(error.what()));
    }
    if (handled) co_return true;
    Log::WarningFormat("[cp] Can't execute impression request on attempt {0} of 3.", attempt);
  }
  co_return false;
}

}  // namespace Halvorn::CrossPromo
