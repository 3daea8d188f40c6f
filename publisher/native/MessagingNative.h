#pragma once
// The maker's native cloud-messaging class, all static. Its static field "callbackObjectName"
// names the object that receives OnTokenFetchSucceeded(token), OnTokenFetchFailed(message) and
// notifications as OnMessageReceived(json).

#include <string>

namespace Tarnwick::HyperCasual::Bridge {

class MessagingNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.plugins.firebase.messaging.TWFirebaseMessagingService";
  static constexpr const char* CallbackObjectField = "callbackObjectName";
  static constexpr const char* OnTokenFetchSucceeded = "OnTokenFetchSucceeded";
  static constexpr const char* OnTokenFetchFailed = "OnTokenFetchFailed";
  static constexpr const char* OnMessageReceived = "OnMessageReceived";

  static void SetCallbackObject(const std::string& objectName);
  static void FetchToken();
  static void ClearNotifications();
};

}  // namespace Tarnwick::HyperCasual::Bridge
