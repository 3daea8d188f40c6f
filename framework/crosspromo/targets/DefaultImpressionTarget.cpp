#include "framework/crosspromo/targets/DefaultImpressionTarget.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "framework/core/logging/Log.h"
#include "framework/crosspromo/targets/TargetRequest.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {

namespace {

void Attempt(std::shared_ptr<const std::string> url, int attempt, TargetDone done) {
  if (attempt > DefaultImpressionTarget::kAttempts) {
    done(false);
    return;
  }
  auto failed = [url, attempt, done] {
    Log::WarningFormat("[cp] Can't execute impression request on attempt {0} of 3.", attempt);
    Attempt(url, attempt + 1, done);
  };
  try {
    SendTargetRequest(*url, true, [done, failed](const Web::WebRequest& request) {
      const Web::WebResponse* response = request.Response();
      if (response && response->success)
        done(true);
      else
        failed();
    });
  } catch (const std::exception& error) {
    Log::WarningFormat("[cp] Unexpected exception when sending impression.\n{0}", std::string(error.what()));
    failed();
  }
}

}  // namespace

void DefaultImpressionTarget::ExecuteImpression(AdUnit, DisplayedAdInfo adInfo, TargetDone done) {
  if (!ParseWebAddress(adInfo.impressionTrackingUrl)) {
    done(false);
    return;
  }
  Attempt(std::make_shared<const std::string>(std::move(adInfo.impressionTrackingUrl)), 1, std::move(done));
}

}  // namespace Halvorn::CrossPromo
