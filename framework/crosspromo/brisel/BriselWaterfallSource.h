#pragma once
// The cross-promotion service's waterfall source for the maker's backend. Once per start it waits
// until the advertising-identifier consent is settled, posts one queue request for the ad units
// the "CrossPromo.Brisel" section enables to its "api/queue" (up to 3 attempts, 3 seconds apart
// on the scene host's unscaled clock, none after a 400) and hands each unit's queue to its
// controller, on the main thread.
//
// The advertising identifier goes out only while that consent is Granted and the platform allows
// tracking; otherwise, and without a consent service, the zero identifier does. Identifiers are
// masked in log lines. Deinitialize ends the flow wherever it stands: a running request is
// aborted and whatever it answers later is dropped.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "framework/core/services/ConsentTypes.h"
#include "framework/core/threads/Task.h"
#include "framework/core/web/WebRequest.h"
#include "framework/crosspromo/brisel/BriselConfigNode.h"
#include "framework/crosspromo/brisel/BriselPayloads.h"
#include "framework/crosspromo/targets/TargetRequest.h"
#include "framework/crosspromo/waterfall/IWaterfallsSource.h"

namespace Halvorn::Privacy {
class IConsentService;
}

namespace Halvorn::CrossPromo::Brisel {

class BriselWaterfallSource final : public IWaterfallsSource {
 public:
  static constexpr int Attempts = 3;
  static constexpr int RetryDelaySeconds = 3;

  BriselWaterfallSource() = default;
  ~BriselWaterfallSource() override;
  BriselWaterfallSource(const BriselWaterfallSource&) = delete;
  BriselWaterfallSource& operator=(const BriselWaterfallSource&) = delete;

  void Initialize(GetAdControllerFunction getAdController) override;
  void Deinitialize() override;
  // An empty signature at once; nothing is asked.
  Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string& promotedAppId, AdUnit adUnit,
                                                                   std::uint16_t fidelityType) override;

  // Logs a warning when `serviceUrl` would send identifiers unencrypted to another machine, an
  // error when it is empty or no web address.
  static void CheckServiceUrl(const std::string& serviceUrl);

 private:
  Task<> Run();
  // The identifier to send once the consent is settled.
  Task<std::string> SettledIdentifier();
  // The next status the consent service announces for the advertising identifier.
  Task<Privacy::ConsentStatus> NextAdvertisingIdentifierStatus(Privacy::IConsentService& consent);
  Task<> QueryForAdUnitsQueue(std::string idfa);
  Task<> Attempt(const std::string& address, const std::shared_ptr<const Web::IWebRequestPayload>& body,
                 const std::string& idfa);
  void ProcessQueueResponse(const std::string& body);
  void HandToController(AdUnit adUnit, std::vector<WaterfallEntry> entries);

  GetAdControllerFunction getAdController_;
  std::shared_ptr<BriselConfigNode> configNode_;
  std::string appId_;
  Engine::ScopedConnection consentChanged_;
  std::weak_ptr<Web::WebRequest> running_;
  Task<> flow_;
};

}  // namespace Halvorn::CrossPromo::Brisel
