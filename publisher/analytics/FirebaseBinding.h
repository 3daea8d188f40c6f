#pragma once
// Every analytics event of the system ends here, on its way to the native analytics class. On a
// device with only Huawei's services analytics is off: every call but the app-instance request
// (and LogEventOnce's stored-flag test) does nothing there. Main thread.

#include <optional>
#include <string>

#include "publisher/analytics/EventParameters.h"

namespace Tarnwick::HyperCasual {

class FirebaseBinding {
 public:
  static void LogEvent(const std::string& eventName);
  // The parameters go as a native bundle: nulls and values of other types are left out.
  static void LogEvent(const std::string& eventName, const EventParameters& parameters);
  // Logs the event once per installation, remembered in the preference store as
  // "event_<name>_tracked".
  static void LogEventOnce(const std::string& eventName);
  static void SetConsent(bool hasConsent);
  static void SetProperty(const std::string& propertyName, const std::string& propertyValue);
  // The answer arrives later as the message AppInstanceIdReceived to the object "FirebaseManager".
  static void RequestAppInstanceId();
  static std::optional<std::string> GetAppInstanceId();

  // Nothing on this platform.
  static void InitializeConfig(int /*minimumFetchInterval*/) {}
  static void FetchConfig() {}
  static void ManualRegisterNotification() {}
};

}  // namespace Tarnwick::HyperCasual
