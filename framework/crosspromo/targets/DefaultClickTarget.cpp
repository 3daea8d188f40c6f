/*
 * Passes a click address that parses as a web address to Engine::OpenUrl and reports the click
 * handled whatever that call answers.
 */
#include "framework/crosspromo/targets/DefaultClickTarget.h"

#include "engine/device/UrlOpener.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {

Task<bool> DefaultClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo) {
  if (!ParseWebAddress(adInfo.clickTrackingUrl)) return Task<bool>::FromResult(false);
  Engine::OpenUrl(adInfo.clickTrackingUrl);
  return Task<bool>::FromResult(true);
}

}  // namespace Halvorn::CrossPromo
