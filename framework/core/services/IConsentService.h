#pragma once
// The consent service as callers reach it (Core::GetService<IConsentService>(), null when none is
// configured): the status of each single consent type, the change event, asking the player
// through the configured views and opening the management view. Main thread only; asks finish on
// the main thread. The privacy library (framework/privacy/service/ConsentService.h) implements it.
//
// Each operation's body is the answer of a service that knows no consent (Unknown, nothing
// stored, asks that fail), so that a stand-in need only override what it serves.

#include "engine/core/Event.h"
#include "framework/core/services/ConsentTypes.h"
#include "framework/core/services/CoreServiceInterfaces.h"
#include "framework/core/threads/Task.h"

namespace Halvorn::Privacy {

class IConsentService : public virtual ICoreService, public Engine::EventSource<IConsentService> {
 public:
  static constexpr const char* UnsupportedConsentTypeError = "Unable to ask for consent. Unsupported consent type.";
  static constexpr const char* ManagementViewMissingError = "Configuration consent view is not configured.";

  // Once per single type whose status changed, on the main thread.
  Engine::Event<IConsentService, ConsentType, ConsentStatus> ConsentStatusChanged;

  // The status of one single type; a mask gives Unknown (with a warning).
  virtual ConsentStatus GetConsentStatus(ConsentType) { return ConsentStatus::Unknown; }
  // Stores the status for each single type of the mask; no event, no save.
  virtual void SetConsentStatus(ConsentType, ConsentStatus) {}
  // Shows the views serving the types and applies their answers (events, one save).
  virtual Task<ConsentViewResult> AskForConsentAsync(ConsentType) {
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::string(UnsupportedConsentTypeError)));
  }
  // Shows the management view for all types and applies its answers.
  virtual Task<ConsentViewResult> OpenConsentManagementAsync() {
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::string(ManagementViewMissingError)));
  }
};

}  // namespace Halvorn::Privacy
