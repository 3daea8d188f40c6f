/*
 * ExecuteClick awaits the reply, Resolve turns it into a target address and OpenTarget opens that.
 * Resolve returns false before anything is opened, so the next target starts afresh. What
 * Engine::OpenUrl answers affects the choice between store app and web page, not the result.
 */
#include "framework/crosspromo/targets/RedirectAndOpenStoreClickTarget.h"

#include <exception>
#include <string>

#include "engine/device/UrlOpener.h"
#include "framework/core/logging/Log.h"
#include "framework/crosspromo/targets/TargetRequest.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {

namespace {

void OpenTarget(const std::string& target, const WebAddress& address) {
  if (!IsStoreWebHost(address.host)) {
    Engine::OpenUrl(target);
    return;
  }
  if (!Engine::OpenUrl(std::string(kStoreAppDetailsPage) + address.query))
    Engine::OpenUrl(std::string(kStoreWebDetailsPage) + address.query);
}

bool Resolve(const std::string& clickUrl, const RequestOutcome& response) {
  if (response.code == 0) {
    Engine::OpenUrl(clickUrl);
    return true;
  }
  // Any status other than 302, such as 200 or 404, leaves the click address itself as the target.
  std::string target = clickUrl;
  if (response.code == 302) {
    if (!response.location || response.location->empty()) return false;
    target = *response.location;
    if (target.find(':') == std::string::npos) return false;  // a relative address
  }
  const auto address = ParseWebAddress(target);
  if (!address) {
    Log::Warning("[cp] The click's redirect does not lead to a web address; nothing is opened.");
    return true;
  }
  OpenTarget(target, *address);
  return true;
}

}  // namespace

Task<bool> RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo) {
  if (!ParseWebAddress(adInfo.clickTrackingUrl)) co_return false;
  RequestOutcome response;
  try {
    response = co_await SendTargetRequest(adInfo.clickTrackingUrl, false);
  } catch (const std::exception&) {
    co_return false;
  }
  co_return Resolve(adInfo.clickTrackingUrl, response);
}

}  // namespace Halvorn::CrossPromo
