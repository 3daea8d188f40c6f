#pragma once
// Where statuses come from: a storage for every type but the advertising identifier, chosen by
// type name in the "consent" section, and the platform's source for the advertising identifier.

#include "engine/core/Event.h"
#include "framework/core/services/ConsentTypes.h"
#include "framework/core/threads/Task.h"

namespace Halvorn::Privacy::Data {

class IConsentStatusData {
 public:
  virtual ~IConsentStatusData() = default;
  // Finishes once statuses can be read and written.
  virtual Task<> WaitForInitialization() = 0;
  virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
  virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
  // True once the statuses are kept where a later run finds them.
  virtual Task<bool> SaveConsentStatuses() = 0;
};

class IAdvertisingIdentifierStatusData : public Engine::EventSource<IAdvertisingIdentifierStatusData> {
 public:
  virtual ~IAdvertisingIdentifierStatusData() = default;
  // The status changed; on the main thread.
  Engine::Event<IAdvertisingIdentifierStatusData, ConsentStatus> ConsentStatusChanged;
  // Finishes once the platform's first answer is known.
  virtual Task<> WaitForInitialization() = 0;
  virtual ConsentStatus GetConsentStatus() = 0;
  virtual void SetConsentStatus(ConsentStatus consentStatus) = 0;
};

}  // namespace Halvorn::Privacy::Data
