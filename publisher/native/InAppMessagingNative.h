#pragma once
// The maker's native in-app messaging class, all static. Its static field "callbackObjectName"
// names the object that receives OnMessageReceived(json) and OnMessageReceivedAfterClicked(json).

#include <string>

namespace Tarnwick::HyperCasual::Bridge {

class InAppMessagingNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.firebaseinappmessaging.NativeFirebaseInAppMessaging";
  static constexpr const char* CallbackObjectField = "callbackObjectName";
  static constexpr const char* OnMessageReceived = "OnMessageReceived";
  static constexpr const char* OnMessageReceivedAfterClicked = "OnMessageReceivedAfterClicked";

  static void SetCallbackObject(const std::string& objectName);
  static void Initialize();
  static void TriggerEvent(const std::string& name);
  static void SetMessagesSuppressed(bool value);
  static void SetAutomaticDataCollectionEnabled(bool value);
};

}  // namespace Tarnwick::HyperCasual::Bridge
