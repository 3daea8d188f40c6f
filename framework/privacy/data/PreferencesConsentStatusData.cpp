/*
 * Reads and writes one integer per consent type in the engine's preference store, with no cache of
 * its own.
 */
#include "framework/privacy/data/PreferencesConsentStatusData.h"

#include "engine/prefs/Preferences.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"

namespace Halvorn::Privacy::Data {

ConsentStatus PreferencesConsentStatusData::GetConsentStatus(ConsentType consentType) {
  const std::int32_t stored =
      Engine::Preferences::Store().GetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType), 0);
  // A number that matches no status gives Unknown instead of an invalid enumerator.
  return ConsentStatusFromInteger(stored).value_or(ConsentStatus::Unknown);
}

void PreferencesConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  Engine::Preferences::Store().SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                      static_cast<std::int32_t>(consentStatus));
}

// The store is written before the task is made, so the returned task is already finished.
Task<bool> PreferencesConsentStatusData::SaveConsentStatuses() {
  return Task<bool>::FromResult(Engine::Preferences::Store().Save());
}

}  // namespace Halvorn::Privacy::Data
