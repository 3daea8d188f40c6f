/*
 * Forwards events, consent and user properties to the native analytics class, behind a device test
 * that ends the call early. Once-only events pass a stored flag first and then take the ordinary
 * event path. The app-instance identifier travels asynchronously: the request makes sure a
 * receiver exists, native code answers to FirebaseManager, and the getter reads whatever has
 * arrived there.
 */
#include "publisher/analytics/FirebaseBinding.h"

#include "engine/prefs/Preferences.h"
#include "publisher/analytics/FirebaseManager.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/native/AnalyticsNative.h"

namespace Tarnwick::HyperCasual {

void FirebaseBinding::LogEvent(const std::string& eventName) {
  if (AndroidUtils::IsHmsOnly()) return;
  Bridge::AnalyticsNative::LogEvent(eventName);
}

void FirebaseBinding::LogEvent(const std::string& eventName, const EventParameters& parameters) {
  if (AndroidUtils::IsHmsOnly()) return;
  Bridge::AnalyticsNative::LogEvent(eventName, AndroidUtils::CreateAndroidBundleFromDictionary(parameters));
}

void FirebaseBinding::LogEventOnce(const std::string& eventName) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  // For "no_tablet" the key is "event_no_tablet_tracked"; another format would make existing
  // installations log their once-only events again.
  const std::string key = "event_" + eventName + "_tracked";
  if (store.GetInt(key, 0) != 0) return;
  store.SetInt(key, 1);
  LogEvent(eventName);
}

void FirebaseBinding::SetConsent(bool hasConsent) {
  if (AndroidUtils::IsHmsOnly()) return;
  Bridge::AnalyticsNative::SetConsent(hasConsent);
}

void FirebaseBinding::SetProperty(const std::string& propertyName, const std::string& propertyValue) {
  if (AndroidUtils::IsHmsOnly()) return;
  Bridge::AnalyticsNative::SetUserProperty(propertyName, propertyValue);
}

void FirebaseBinding::RequestAppInstanceId() {
  // The answer needs its receiver, and the pump that delivers to it.
  FirebaseManager::EnsureReceiver();
  Bridge::AnalyticsNative::GetAppInstanceId();
}

std::optional<std::string> FirebaseBinding::GetAppInstanceId() { return FirebaseManager::AppInstanceId(); }

}  // namespace Tarnwick::HyperCasual
