// The static operations over analytics, crash reporting, consent and the device.

#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/config/Switches.h"
#include "publisher/device/DeviceRegionMechanism.h"
#include "publisher/devid/DEVID.h"
#include "publisher/native/CurrentActivityNative.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::Privacy::ConsentStatus;
using Halvorn::Privacy::ConsentType;
using Halvorn::Privacy::IConsentService;

constexpr const char* WifiSettingsAction = "android.settings.WIFI_SETTINGS";

// The crash-report service of the instance; null after destruction or without one.
std::shared_ptr<Halvorn::Native::IFirebaseCrashlyticsService> CrashReports() {
  const DEVID* devid = DEVID::Instance();
  return devid ? devid->FirebaseCrashlytics() : nullptr;
}

}  // namespace

void DEVID::SendEvent(const std::string& name) {
  // Analytics goes straight to the static binding and asks only for the destroyed flag, so unlike
  // the crash-report calls it does not go through Instance().
  if (!WasDestroyed()) FirebaseBinding::LogEvent(name);
}

void DEVID::SendEvent(const std::string& name, const EventParameters& parameters) {
  if (!WasDestroyed()) FirebaseBinding::LogEvent(name, parameters);
}

void DEVID::SetProperty(const std::string& propertyName, const std::string& propertyValue) {
  if (!WasDestroyed()) FirebaseBinding::SetProperty(propertyName, propertyValue);
}

void DEVID::RegisterNotification() {
  if (!WasDestroyed()) FirebaseBinding::ManualRegisterNotification();
}

void DEVID::CrashlyticsSetCustomKey(const std::string& key, const std::string& value) {
  if (const auto service = CrashReports()) service->SetCustomKey(key, value);
}

// Keeps string literals out of the bool overload: a pointer converts to bool by a built-in
// conversion, which C++ prefers to building a std::string. Without this overload, a value of
// "boss" would be recorded as true. The pointer must not be null, since std::string cannot be
// built from null.
void DEVID::CrashlyticsSetCustomKey(const std::string& key, const char* value) {
  CrashlyticsSetCustomKey(key, std::string(value));
}

void DEVID::CrashlyticsSetCustomKey(const std::string& key, std::int32_t value) {
  if (const auto service = CrashReports()) service->SetCustomKey(key, value);
}

void DEVID::CrashlyticsSetCustomKey(const std::string& key, float value) {
  if (const auto service = CrashReports()) service->SetCustomKey(key, value);
}

void DEVID::CrashlyticsSetCustomKey(const std::string& key, bool value) {
  if (const auto service = CrashReports()) service->SetCustomKey(key, value);
}

void DEVID::CrashlyticsLogMessage(const std::string& message) {
  if (const auto service = CrashReports()) service->LogMessage(message);
}

void DEVID::CrashlyticsSetUserId(const std::string& identifier) {
  if (const auto service = CrashReports()) service->SetUserId(identifier);
}

void DEVID::CrashlyticsLogException(const std::exception& exception) {
  if (const auto service = CrashReports()) service->LogException(exception);
}

void DEVID::SetCrashlyticsCollectionEnabled(bool enabled) {
  if (const auto service = CrashReports()) service->SetCrashlyticsCollectionEnabled(enabled);
}

std::string DEVID::GetDeviceRegion() {
  // After destruction the caller gets an empty string.
  if (WasDestroyed()) return {};
  return DeviceRegionMechanism::GetDeviceLocalization();
}

Halvorn::Task<> DEVID::ShowConsent() {
  if (WasDestroyed()) co_return;
  const auto consent = Core::GetService<IConsentService>();
  if (!consent) {
    Halvorn::Log::Error("The consent popup cannot be shown: the framework has no consent service");
    co_return;
  }
  // The coroutine waits here for the user. The answer is only checked for an error; a changed
  // status reaches the layer through the ConsentStatusChanged connection made in
  // SubscribeToConsent.
  const Halvorn::Privacy::ConsentViewResult answer = co_await consent->AskForConsentAsync(ShowConsentTypes);
  if (answer.HasError()) Halvorn::Log::WarningFormat("The consent popup gave no answer: {0}", answer.Error());
}

void DEVID::SetReviewMode(bool reviewMode) {
  if (!reviewMode) return;
  DEVID* devid = Instance();
  if (!devid || devid->reviewPopupShowed_) return;
  // Tested before the flag is set, so a call made while the switch is off does not use up the one
  // request; a later call can still ask.
  if (!SwitchIsOn(Switches::ShowIdfaPopup)) return;
  devid->reviewPopupShowed_ = true;
  // The task is stored in the object, so it outlives this call while the popup is open.
  devid->reviewRequest_ = devid->RequestAdvertisingIdentifier();
}

Halvorn::Task<> DEVID::RequestAdvertisingIdentifier() {
  const auto consent = Core::GetService<IConsentService>();
  // Only an earlier denial ends the request here; an unknown or a granted status still goes on to
  // the consent service.
  if (!consent || consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Denied) co_return;
  // SetReviewMode stores the task without awaiting it, so a failure has to be logged here to be
  // noticed.
  try {
    co_await consent->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
  } catch (const std::exception& error) {
    Halvorn::Log::ErrorFormat("Error while showing popup: {0}", error.what());
  }
}

void DEVID::ShowWifiSettings() {
  if (!WasDestroyed()) Bridge::CurrentActivityNative::StartActivity(WifiSettingsAction);
}

}  // namespace Tarnwick::HyperCasual
