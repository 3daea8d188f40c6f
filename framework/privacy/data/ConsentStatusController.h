#pragma once
// Dispatches statuses between the storage (every type but the advertising identifier) and the
// platform's advertising-identifier source, either of which may be missing; forwards the
// source's changes as (AdvertisingIdentifier, status).

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "framework/privacy/data/IConsentStatusData.h"

namespace Halvorn::Privacy::Data {

class ConsentStatusController {
 public:
  // Creates the storage named `consentStatusDataTypeName` and the first registered
  // advertising-identifier source, logging what could not be made.
  explicit ConsentStatusController(const std::string& consentStatusDataTypeName);

  Engine::Event<ConsentStatusController, ConsentType, ConsentStatus> ConsentStatusChanged;

  // The source's answer, then the storage's readiness.
  Task<> WaitForInitialization();
  // Unknown when the needed source or storage is missing.
  ConsentStatus GetConsentStatus(ConsentType consentType) const;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus);
  // False without a storage.
  Task<bool> SaveConsentStatuses();

  bool HasStorage() const { return consentStatusData_ != nullptr; }

 private:
  std::shared_ptr<IConsentStatusData> consentStatusData_;
  std::shared_ptr<IAdvertisingIdentifierStatusData> advertisingIdentifierStatusData_;
  Engine::ScopedConnection advertisingIdentifierChanged_;
};

}  // namespace Halvorn::Privacy::Data
