#pragma once
// The maker's native crash-reporting class, all static.

#include <cstdint>
#include <string>

namespace Tarnwick::HyperCasual::Bridge {

class CrashlyticsNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.firebase.FCrashlytics";

  static void SetCustomKey(const std::string& key, const std::string& value);
  static void SetCustomKey(const std::string& key, std::int32_t value);
  static void SetCustomKey(const std::string& key, float value);
  static void SetCustomKey(const std::string& key, bool value);
  static void LogMessage(const std::string& message);
  static void SetUserId(const std::string& identifier);
  // The exception as its type name and message.
  static void LogException(const std::string& type, const std::string& message);
  static void SetCrashlyticsCollectionEnabled(bool enabled);
  static void CrashTest();
};

}  // namespace Tarnwick::HyperCasual::Bridge
