#include "framework/crosspromo/targets/RedirectAndOpenStoreClickTarget.h"

#include <exception>
#include <string>
#include <utility>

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

bool Resolve(const std::string& clickUrl, const Web::WebRequest& request) {
  const Web::WebResponse* response = request.Response();
  if (!response || response->code == 0) {
    Engine::OpenUrl(clickUrl);
    return true;
  }
  std::string target = clickUrl;
  if (response->code == 302) {
    const auto location = request.GetResponseHeader("Location");
    if (!location || location->empty()) return false;
    target = *location;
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

void RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo, TargetDone done) {
  if (!ParseWebAddress(adInfo.clickTrackingUrl)) {
    done(false);
    return;
  }
  std::string clickUrl = adInfo.clickTrackingUrl;
  try {
    SendTargetRequest(clickUrl, false,
                      [clickUrl, done](const Web::WebRequest& request) { done(Resolve(clickUrl, request)); });
  } catch (const std::exception&) {
    done(false);
  }
}

}  // namespace Halvorn::CrossPromo
