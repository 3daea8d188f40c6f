#include "framework/crosspromo/targets/DefaultClickTarget.h"

#include "engine/device/UrlOpener.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {

void DefaultClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo, TargetDone done) {
  if (!ParseWebAddress(adInfo.clickTrackingUrl)) {
    done(false);
    return;
  }
  Engine::OpenUrl(adInfo.clickTrackingUrl);
  done(true);
}

}  // namespace Halvorn::CrossPromo
