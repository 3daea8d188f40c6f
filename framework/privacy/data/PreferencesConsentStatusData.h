#pragma once
// Keeps each status as one integer of the engine's preference store under the type's key.
// Saving writes the store, so that the answers survive the process.

#include "framework/privacy/data/IConsentStatusData.h"

namespace Halvorn::Privacy::Data {

class PreferencesConsentStatusData final : public IConsentStatusData {
 public:
  Task<> WaitForInitialization() override { return Task<>::Completed(); }
  // Unknown for a type never stored, and for a stored value that is no status.
  ConsentStatus GetConsentStatus(ConsentType consentType) override;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
  // The store's own answer: false when it could not write (it reports why).
  Task<bool> SaveConsentStatuses() override;
};

}  // namespace Halvorn::Privacy::Data
