#pragma once
// The maker's native analytics class: events, user properties, the consent switch and the
// app-instance identifier, which comes back later as a message to the object "FirebaseManager".

#include <string>

#include "engine/native/NativeValue.h"

namespace Tarnwick::HyperCasual::Bridge {

class AnalyticsNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.firebase.core.Analytics";
  // Where the app-instance identifier is sent, and the method that receives it.
  static constexpr const char* ReceiverObject = "FirebaseManager";
  static constexpr const char* AppInstanceIdReceived = "AppInstanceIdReceived";

  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, Engine::NativeBundle bundle);
  static void SetConsent(bool hasConsent);
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void GetAppInstanceId();
};

}  // namespace Tarnwick::HyperCasual::Bridge
