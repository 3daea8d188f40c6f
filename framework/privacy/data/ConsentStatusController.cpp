/*
 * Routes consent statuses between two backends: AdvertisingIdentifier belongs to the platform's
 * source, everything else to the storage named in the configuration. Either may be missing, in
 * which case reads give Unknown and writes do nothing. ConsentStatusChanged is raised here just
 * for changes reported by the platform's source.
 */
#include "framework/privacy/data/ConsentStatusController.h"

#include "engine/core/Diagnostics.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Privacy::Data {

using Utility::ReflectionUtility;

ConsentStatusController::ConsentStatusController(const std::string& consentStatusDataTypeName) {
  try {
    consentStatusData_ = ReflectionUtility::CreateInstance<IConsentStatusData>(consentStatusDataTypeName);
  } catch (...) {
    // A storage whose creation throws (the data service it needs is missing) counts as not made.
    Log::Error(Engine::Diagnostics::CurrentExceptionText());
    consentStatusData_ = nullptr;
  }
  // Creation can also give null without throwing; both cases end here, and the controller goes on
  // without a storage.
  if (!consentStatusData_) {
    Log::ErrorFormat("{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
                     "ConsentStatusController", consentStatusDataTypeName, "ConsentConfigNode");
  }

  const auto sources = ReflectionUtility::GetInheritingTypes(Engine::Types::Of<IAdvertisingIdentifierStatusData>());
  if (sources.empty()) {
    Log::WarningFormat(
        "{0} could not find implementation of '{1}' for current platform. Status of AdvertisingIdentifier consent "
        "will stay Unknown.",
        "ConsentStatusController", "IAdvertisingIdentifierStatusData");
    return;
  }
  advertisingIdentifierStatusData_ =
      ReflectionUtility::CreateInstance<IAdvertisingIdentifierStatusData>(sources.front());
  if (!advertisingIdentifierStatusData_) return;
  // The source reports a bare status, so the consent type is added on the way to this controller's
  // own event.
  advertisingIdentifierChanged_ = advertisingIdentifierStatusData_->ConsentStatusChanged.Connect(
      [this](ConsentStatus status) { ConsentStatusChanged.Raise(ConsentType::AdvertisingIdentifier, status); });
}

// Waits for one backend after the other and skips a missing one; with neither, it finishes at
// once.
Task<> ConsentStatusController::WaitForInitialization() {
  // Both are kept by this controller, which outlives every wait its owner starts.
  if (advertisingIdentifierStatusData_) co_await advertisingIdentifierStatusData_->WaitForInitialization();
  if (consentStatusData_) co_await consentStatusData_->WaitForInitialization();
}

// The test is for equality, so a mask that combines AdvertisingIdentifier with other types goes to
// the storage.
ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType consentType) const {
  if (consentType == ConsentType::AdvertisingIdentifier)
    return advertisingIdentifierStatusData_ ? advertisingIdentifierStatusData_->GetConsentStatus()
                                            : ConsentStatus::Unknown;
  return consentStatusData_ ? consentStatusData_->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentStatusController::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  if (consentType == ConsentType::AdvertisingIdentifier) {
    if (advertisingIdentifierStatusData_) advertisingIdentifierStatusData_->SetConsentStatus(consentStatus);
    return;
  }
  if (consentStatusData_) consentStatusData_->SetConsentStatus(consentType, consentStatus);
}

// Covers the storage alone, not the advertising-identifier source. Without a storage the caller
// gets an already completed false.
Task<bool> ConsentStatusController::SaveConsentStatuses() {
  if (!consentStatusData_) return Task<bool>::FromResult(false);
  return consentStatusData_->SaveConsentStatuses();
}

}  // namespace Halvorn::Privacy::Data
