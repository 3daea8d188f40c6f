/*
 * Turns each displayed ad into one posted event, and answers with a bool that says whether the
 * impression is finished. Initialize stores the app id, zeroes the shared identifier and asks the
 * platform for a real one, at once or when consent becomes Granted. The platform's answer lands in
 * a mutex-guarded struct, from which ExecuteImpression takes a copy. Consent is checked again at
 * each display, so an identifier kept from earlier is not sent after a withdrawal. SendRequest
 * logs its own failures and hands nothing back, so they do not change the bool.
 */
#include "framework/crosspromo/brisel/BriselImpressionTarget.h"

#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "engine/core/StackTrace.h"
#include "engine/device/Device.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/web/HttpStatusName.h"
#include "framework/core/web/JsonHttpContent.h"
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"
#include "framework/crosspromo/brisel/BackendRequest.h"
#include "framework/crosspromo/brisel/BriselConfigNode.h"

namespace Halvorn::CrossPromo::Brisel {

namespace {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

// A C++ enum can hold a value outside its named ones, for instance after a cast. Such a value
// throws here instead of passing silently for "not granted".
void CheckStatus(ConsentStatus status) {
  if (status != ConsentStatus::Unknown && status != ConsentStatus::Granted && status != ConsentStatus::Denied)
    throw std::out_of_range("status: " + Privacy::ConsentStatusText(status) + " is no consent status");
}

}  // namespace

std::string_view BriselImpressionTarget::AdUnitName(AdUnit adUnit) {
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return "default";
    case AdUnit::Banner:
      return "banner";
    case AdUnit::Interstitial:
      return "interstitial";
    case AdUnit::Rewarded:
      return "rewarded";
  }
  throw std::out_of_range("adUnit: " + std::to_string(static_cast<int>(adUnit)) + " is no ad unit");
}

void BriselImpressionTarget::Initialize() {
  appId_ = Engine::Device::Info().ApplicationIdentifier();
  {
    // Starting again begins from the zero identifier, not from the one kept during an earlier run.
    std::lock_guard lock(identifier_->mutex);
    identifier_->idfa = std::string(ZeroIdentifier);
  }
  const auto consent = Core::GetService<Privacy::IConsentService>();
  if (!consent) {
    Log::Warning(NoConsentServiceWarning);
    return;
  }
  const ConsentStatus status = consent->GetConsentStatus(ConsentType::AdvertisingIdentifier);
  CheckStatus(status);
  if (status == ConsentStatus::Granted) RequestIdentifier();
  // The handler holds a bare `this`, so the connection must not outlive the target. A change to
  // Denied leaves the kept identifier in place; ExecuteImpression is what stops its use.
  consentChanged_ = consent->ConsentStatusChanged.Connect([this](ConsentType type, ConsentStatus changed) {
    if (type != ConsentType::AdvertisingIdentifier) return;
    CheckStatus(changed);
    if (changed == ConsentStatus::Granted) RequestIdentifier();
  });
}

void BriselImpressionTarget::Deinitialize() { consentChanged_.Disconnect(); }

void BriselImpressionTarget::RequestIdentifier() {
  // The continuation captures a weak pointer and not `this`: an answer that arrives after the
  // target is destroyed finds nothing to lock and is dropped. A faulted answer leaves the kept
  // identifier as it was.
  const std::weak_ptr<Identifier> kept = identifier_;
  pendingAnswer_ = RequestAdvertisingIdentifier();
  pendingAnswer_.ContinueWith([kept](const Task<AdvertisingIdentifierAnswer>& answer) {
    const auto identifier = kept.lock();
    if (!identifier || answer.IsFaulted()) return;
    std::lock_guard lock(identifier->mutex);
    identifier->idfa = IdentifierToSend(answer.Result());
  });
}

std::string BriselImpressionTarget::KeptIdentifier() const {
  std::lock_guard lock(identifier_->mutex);
  return identifier_->idfa;
}

Task<bool> BriselImpressionTarget::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) {
  EventPayload payload;
  payload.idfa = std::string(ZeroIdentifier);
  if (const auto consent = Core::GetService<Privacy::IConsentService>()) {
    // Denied returns before the address is looked up, so it gives no address warning either.
    // Unknown does not stop the event, which then carries the zero identifier.
    if (consent->GetConsentStatus(ConsentType::Analytics) == ConsentStatus::Denied) co_return true;
    if (consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted)
      payload.idfa = KeptIdentifier();
  }
  const std::string address = BriselConfigNode::Read()->Endpoint("api/event");
  if (address.empty()) {
    if (!warnedOfNoAddress_)
      Log::Warning(
          "[brisel] The backend address (serviceUrl of the CrossPromo.Brisel section) is not set to an http or https "
          "address: display events are not sent, and impressions go on to the next target.");
    warnedOfNoAddress_ = true;
    co_return false;
  }
  payload.appId = appId_;
  payload.adUnitType = std::string(AdUnitName(adUnit));
  payload.promotedAppName = adInfo.promotedAppName;
  payload.promotedAppId = adInfo.promotedAppId;
  payload.promotedAppType = adInfo.promotedMediaType;
  payload.clickTrackingUrl = adInfo.clickTrackingUrl;
  payload.assetUrl = adInfo.creationId;
  co_await SendRequest(address, std::move(payload));
  // With an empty impressionTrackingUrl this is true and the impression ends here; with an address
  // in it the result is false and the next target gets its turn.
  co_return adInfo.impressionTrackingUrl.empty();
}

// Both parameters are taken by value because the coroutine still needs them after it suspends,
// when a caller's temporaries could be gone.
Task<> BriselImpressionTarget::SendRequest(std::string address, EventPayload payload) {
  try {
    const auto body = std::make_shared<const Serialization::Json::JsonHttpContent>(payload);
    std::weak_ptr<Web::WebRequest> running;
    const RequestOutcome answer = co_await PostToBackend(address, body, running);
    // Code 0 means that no HTTP answer came back, so the transport's failure text is logged. Any
    // other unsuccessful code has a server body, which is masked in case it repeats the
    // identifier.
    if (answer.code == 0) {
      Log::WarningFormat("[brisel] Failed to send impression event.\nException:{0}\nMessage:\n{1}",
                         std::string("libcurl"), answer.failure);
    } else if (!answer.success) {
      Log::ErrorFormat("[brisel] Impression event failed server-side.\nHttp code:{0}\nMessage:\n{1}",
                       Web::HttpStatusName(answer.code), MaskIdentifiers(answer.body, payload.idfa));
    }
  } catch (const std::exception& error) {
    Log::ErrorFormat("[brisel] Impression event failed client-side.\nException:{0}\nMessage:\n{1}",
                     Engine::DemangledTypeName(typeid(error)), std::string(error.what()));
  }
}

}  // namespace Halvorn::CrossPromo::Brisel
