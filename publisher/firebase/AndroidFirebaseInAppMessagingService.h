#pragma once
// In-app messaging through the native in-app messaging class. Its messages arrive at the proxy
// object named by `sceneObjectName` as JSON objects whose members are the message's custom data.

#include <string>

#include "framework/core/services/IFirebaseInAppMessagingService.h"
#include "publisher/firebase/FirebaseAdapterService.h"
#include "publisher/firebase/NativeMessageProxy.h"

namespace TWSDK::FirebaseInAppMessaging::Android {

class InAppMessagingProxy final : public Tarnwick::HyperCasual::NativeMessageProxy {
 public:
  void OnMessageReceived(const std::string& json) { Forward("OnMessageReceived", json); }
  void OnMessageReceivedAfterClicked(const std::string& json) { Forward("OnMessageReceivedAfterClicked", json); }
};

class AndroidFirebaseInAppMessagingService final : public Tarnwick::HyperCasual::FirebaseAdapterService,
                                                   public Halvorn::Native::IFirebaseInAppMessagingService {
 public:
  void SetAutomaticDataCollectionEnabled(bool value) override;
  void SetMessagesSuppressed(bool value) override;
  void TriggerEvent(const std::string& triggerEventName) override;
  Data GetData() const override { return customData_; }
  bool HasData() const override { return hasData_; }

  std::string sceneObjectName = "FirebaseInAppMessaging";

 private:
  void StartNative(Done done) override;
  void ReleaseNative() override;
  void Receive(const std::string& json, bool afterClick);

  bool attached_ = false;
  bool hasData_ = false;
  Data customData_;
};

}  // namespace TWSDK::FirebaseInAppMessaging::Android
