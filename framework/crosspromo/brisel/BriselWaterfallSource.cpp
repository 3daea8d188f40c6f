/*
 * Fetches the ad queues once per start and passes them to the ad controllers. Initialize stores
 * what the flow reads and then starts Run, a chain of coroutines: SettledIdentifier waits for
 * consent and yields the identifier, QueryForAdUnitsQueue posts and retries, and
 * ProcessQueueResponse parses the answer and calls HandToController for each enabled unit that has
 * elements. The chain reads members after it resumes, so Deinitialize ends it before clearing
 * them. What is thrown along the chain is caught and logged in Run.
 */
#include "framework/crosspromo/brisel/BriselWaterfallSource.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Diagnostics.h"
#include "engine/device/Device.h"
#include "framework/core/Core.h"
#include "framework/core/json/Json.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/web/HttpStatusName.h"
#include "framework/core/web/JsonHttpContent.h"
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"
#include "framework/crosspromo/brisel/BackendRequest.h"
#include "framework/crosspromo/brisel/QueueEntries.h"
#include "framework/crosspromo/controllers/BannerController.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo::Brisel {

namespace {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

// A body that reads as no object at all.
bool IsNothing(std::string_view body) {
  const auto first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return true;
  const auto last = body.find_last_not_of(" \t\r\n");
  // For " null\n" first is 1 and last is 4, so the four characters from index 1 are compared and
  // match.
  return body.substr(first, last - first + 1) == "null";
}

}  // namespace

// Ends the flow while the members it uses still exist. A second Deinitialize after an explicit one
// is harmless, as each step copes with an already empty member.
BriselWaterfallSource::~BriselWaterfallSource() { Deinitialize(); }

void BriselWaterfallSource::Initialize(GetAdControllerFunction getAdController) {
  getAdController_ = std::move(getAdController);
  configNode_ = BriselConfigNode::Read();
  appId_ = Engine::Device::Info().ApplicationIdentifier();
  Log::Info("Initializing brisel waterfall source");
  // Started last, because the flow may run on at once and reads the controller function, the node
  // and the app id set above.
  flow_ = Run();
}

void BriselWaterfallSource::Deinitialize() {
  consentChanged_.Disconnect();
  // The pointer is weak, so this does nothing when no request is alive. The abort comes before the
  // flow is destroyed, since the flow is what waits for the request.
  if (const auto request = running_.lock()) request->Abort();
  running_.reset();
  // Destroys a waiting flow: what it waits for finds nothing to resume.
  flow_ = Task<>();
  getAdController_ = nullptr;
  configNode_.reset();
}

Task<std::shared_ptr<IAdSignature>> BriselWaterfallSource::GetSkAdNetworkSignatureAsync(const std::string&, AdUnit,
                                                                                        std::uint16_t) {
  // The task is already finished, so awaiting it does not wait, and its result is an empty object
  // and not null.
  return Task<std::shared_ptr<IAdSignature>>::FromResult(std::make_shared<IAdSignature>());
}

// Only logs and never stops the query: with an unusable address Endpoint yields an empty string
// and QueryForAdUnitsQueue posts nothing.
void BriselWaterfallSource::CheckServiceUrl(const std::string& serviceUrl) {
  if (serviceUrl.empty()) {
    Log::Error(
        "[brisel] The backend address (serviceUrl of the CrossPromo.Brisel section) is empty: the queue request "
        "cannot reach a server.");
    return;
  }
  const auto address = ParseWebAddress(serviceUrl);
  if (!address) {
    Log::ErrorFormat(
        "[brisel] The backend address {0} is not an http or https address: the queue request cannot reach a server.",
        serviceUrl);
    return;
  }
  // Plain http to a loopback host gives no warning, because that traffic does not leave the
  // machine.
  if (address->scheme == "http" && !IsLoopbackHost(address->host))
    Log::WarningFormat(
        "[brisel] The backend address {0} is plain http: what is sent to it, the advertising identifier included, "
        "travels unencrypted.",
        serviceUrl);
}

Task<> BriselWaterfallSource::Run() {
  // Nothing awaits flow_, so an exception that got past this point would go unreported. The catch
  // also covers errors from reading the answer.
  try {
    std::string idfa = co_await SettledIdentifier();
    co_await QueryForAdUnitsQueue(std::move(idfa));
  } catch (...) {
    Log::Error("[brisel] Exception during communication with server.\n" + Engine::Diagnostics::CurrentExceptionText());
  }
}

Task<std::string> BriselWaterfallSource::SettledIdentifier() {
  const auto consent = Core::GetService<Privacy::IConsentService>();
  if (!consent) {
    Log::Warning(NoConsentServiceWarning);
    co_return std::string(ZeroIdentifier);
  }
  // An announcement of Unknown keeps the loop waiting. Each pass makes a new connection in place
  // of the last, and once a settled status arrives the connection is cut, so later consent changes
  // start no second query.
  ConsentStatus status = consent->GetConsentStatus(ConsentType::AdvertisingIdentifier);
  while (status == ConsentStatus::Unknown) status = co_await NextAdvertisingIdentifierStatus(*consent);
  consentChanged_.Disconnect();
  if (status == ConsentStatus::Denied) co_return std::string(ZeroIdentifier);
  // The exception ends in Run, so an unrecognised status leads to no request at all.
  if (status != ConsentStatus::Granted)
    throw std::out_of_range("status: " + Privacy::ConsentStatusText(status) + " is no consent status");

  Log::Info("[brisel] Get ifda and request ads");
  const AdvertisingIdentifierAnswer answer = co_await RequestAdvertisingIdentifier();
  if (!answer.refused)
    Log::InfoFormat("Received idfa from Hostix. {0} {1} {2}", MaskIdentifiers(answer.identifier, answer.identifier),
                    std::string(answer.trackingEnabled ? "True" : "False"), answer.error);
  // Granted consent alone is not enough: the platform can still refuse, so the whole answer is
  // judged here and not just its identifier.
  co_return IdentifierToSend(answer);
}

// The handler's copy of `next` completes the same task that is returned. TrySetResult is used
// because a second change may be announced before the waiting flow has disconnected; the first one
// then stands.
Task<ConsentStatus> BriselWaterfallSource::NextAdvertisingIdentifierStatus(Privacy::IConsentService& consent) {
  TaskCompletionSource<ConsentStatus> next;
  consentChanged_ = consent.ConsentStatusChanged.Connect([next](ConsentType type, ConsentStatus status) mutable {
    if (type == ConsentType::AdvertisingIdentifier) next.TrySetResult(status);
  });
  return next.GetTask();
}

Task<> BriselWaterfallSource::QueryForAdUnitsQueue(std::string idfa) {
  // The local pointer keeps one settings object alive across all the waits below.
  const auto node = configNode_;
  if (!node) co_return;
  if (appId_.empty()) {
    Log::Warning("[brisel] App Id is not set in Brisel Config Node. Won't query service for ads.");
    co_return;
  }
  QueuePayload payload;
  payload.idfa = idfa;
  payload.appId = appId_;
  // With only banners and rewarded ads enabled the list is ["banner", "rewarded"]. The embedded
  // square is asked for as "video".
  if (node->queryForBanners) payload.adUnits.emplace_back("banner");
  if (node->queryForEmbeddedSquare) payload.adUnits.emplace_back("video");
  if (node->queryForInterstitials) payload.adUnits.emplace_back("interstitial");
  if (node->queryForRewarded) payload.adUnits.emplace_back("rewarded");
  if (payload.adUnits.empty()) {
    Log::Warning(
        "[brisel] There's no ad unit for which 'Use' is marked as 'true' in the Brisel Config Node. Won't query "
        "service "
        "for ads.");
    co_return;
  }

  CheckServiceUrl(node->serviceUrl);
  const std::string address = node->Endpoint("api/queue");
  // Built once and shared, so each attempt sends the same body.
  const auto body = std::make_shared<const Serialization::Json::JsonHttpContent>(payload);
  // If every attempt fails, the waits of 3 seconds follow attempts 1 and 2 only, which makes 6
  // seconds of waiting in all.
  for (int attempt = 1; attempt <= Attempts; ++attempt) {
    Log::InfoFormat("Querying {0} on attempt {1} of {2}", address, attempt, Attempts);
    RequestOutcome answer;
    // running_ is handed over so that Deinitialize can reach the request in progress and abort it.
    if (!address.empty()) answer = co_await PostToBackend(address, body, running_);
    // A 400 means the server rejects this body, and repeating it unchanged would not help. Request
    // and response are both masked, since the first contains the identifier and the second may
    // quote it.
    if (answer.code == 400) {
      Log::Error("[brisel] Bad Request. No retry attempts will be made.\nRequest sent:" +
                 MaskIdentifiers(body->Payload(), idfa) + "\nResponse received:" + MaskIdentifiers(answer.body, idfa));
      co_return;
    }
    if (answer.success) {
      // A 204 carries no body, so it is kept away from ProcessQueueResponse, which would warn of a
      // null one. An exception thrown there leaves the loop as well: an unreadable answer is not
      // retried.
      if (answer.code == 204)
        Log::Info("[brisel] queue request was successful, but no content is available for this app.");
      else
        ProcessQueueResponse(answer.body);
      co_return;
    }
    Log::WarningFormat(
        "[brisel] Could not fetch data from server on attempt {0} of {1}. Http return code: {2}. Waiting {3} seconds "
        "to retry.",
        attempt, Attempts, Web::HttpStatusName(answer.code), RetryDelaySeconds);
    if (attempt < Attempts) co_await Tasks::Delay(static_cast<float>(RetryDelaySeconds));
  }
  // Reached only when no attempt succeeded, as success and a 400 both return from inside the loop.
  Log::ErrorFormat("[brisel] Could not fetch queue data after {0} failed attempts.", Attempts);
}

void BriselWaterfallSource::ProcessQueueResponse(const std::string& body) {
  // A malformed body throws here, before any queue changes.
  const auto tree = IsNothing(body) ? nullptr : Serialization::Json::Json::GetPropertyTreeFromJson(body);
  // A blank or "null" body has no tree and ends in the warning below, not in a parse error.
  const auto response = tree ? Serialization::Json::Json::DeserializeFromPropertyTree<QueueResponse>(tree) : nullptr;
  if (!response) {
    Log::Warning("[brisel] Queue response was successful, but the response body is null!");
    return;
  }
  // A different app id is only reported; the queues are still used.
  if (response->appId != appId_)
    Log::WarningFormat("[brisel] Queue response has a different app id than queried!. Queried: `{0}` Got: `{1}`",
                       appId_, response->appId);
  // Thrown before any controller is called, so an answer without ad units leaves the present
  // queues untouched.
  if (!response->queueAdUnits) throw std::runtime_error("The queue response has no \"ad_units\".");
  const auto node = configNode_;
  if (!node) return;
  const QueueAdUnits& units = *response->queueAdUnits;
  // A unit that is switched off is ignored even if the answer contains it. An empty list only
  // gives a warning, so the controller keeps the data it had. The other three units follow the
  // same pattern.
  if (node->queryForBanners) {
    if (units.banners.empty())
      Log::Warning("[brisel] Response for banners was successful, but the queue is empty!");
    else
      HandToController(AdUnit::Banner, BannerEntries(units.banners, node->bannerHtmlContainer,
                                                     BannerController::GetSupportedBannerSize().x));
  }
  if (node->queryForEmbeddedSquare) {
    if (units.embeddedSquares.empty())
      Log::Warning("[brisel] Response for embedded squares was successful, but the queue is empty!");
    else
      HandToController(AdUnit::EmbeddedSquare, EmbeddedSquareEntries(units.embeddedSquares));
  }
  if (node->queryForInterstitials) {
    if (units.interstitials.empty())
      Log::Warning("[brisel] Response for interstitials was successful, but the queue is empty!");
    else
      HandToController(AdUnit::Interstitial, WebViewEntries(units.interstitials));
  }
  if (node->queryForRewarded) {
    if (units.rewarded.empty())
      Log::Warning("[brisel] Response for rewarded was successful, but the queue is empty!");
    else
      HandToController(AdUnit::Rewarded, WebViewEntries(units.rewarded));
  }
}

void BriselWaterfallSource::HandToController(AdUnit adUnit, std::vector<WaterfallEntry> entries) {
  // The function is empty before Initialize and after Deinitialize. A missing controller costs
  // only its own unit, because the caller goes on with the next one.
  const auto controller = getAdController_ ? getAdController_(adUnit) : nullptr;
  if (!controller) {
    Log::Error("[brisel] Could not communicate with Ad Controller to set waterfalls data");
    return;
  }
  controller->SetWaterfallsData(std::move(entries));
}

}  // namespace Halvorn::CrossPromo::Brisel
