#pragma once
// Push messages through the native cloud-messaging class. The service counts as started once the
// device's push token has arrived (at once on a device with only Huawei's services); a failed
// fetch fails the start, and a token that arrives later still starts it. Notifications arrive at
// the proxy object as JSON objects whose "data" object holds the notification's data; the one that
// opened the application is read from the intent's extras by Fetch().

#include <optional>
#include <set>
#include <string>

#include "framework/core/services/IFirebaseMessagingService.h"
#include "publisher/firebase/FirebaseAdapterService.h"
#include "publisher/firebase/NativeMessageProxy.h"

namespace TWSDK::FirebaseMessaging::Android {

class MessagingProxy final : public Tarnwick::HyperCasual::NativeMessageProxy {
 public:
  void OnTokenFetchSucceeded(const std::string& token) { Forward("OnTokenFetchSucceeded", token); }
  void OnTokenFetchFailed(const std::string& message) { Forward("OnTokenFetchFailed", message); }
  void OnMessageReceived(const std::string& json) { Forward("OnMessageReceived", json); }
};

class AndroidFirebaseMessagingService final : public Tarnwick::HyperCasual::FirebaseAdapterService,
                                              public Halvorn::Native::IFirebaseMessagingService {
 public:
  static constexpr const char* SceneObjectName = "FirebaseMessaging";

  std::optional<std::string> PushToken() const override { return pushToken_; }
  void Fetch() override;
  Data GetData() const override { return data_; }
  bool HasData() const override { return hasData_; }
  void ClearNotifications() override;

 private:
  void StartNative(Done done) override;
  void ReleaseNative() override;
  void TokenFetched(const std::string& token);
  void TokenFetchFailed(const std::string& message);
  void NotificationReceived(const std::string& json);
  void RaiseMessageReceived();

  bool attached_ = false;
  Done pendingStart_;
  std::optional<std::string> pushToken_;
  bool hasData_ = false;
  Data data_;
  std::set<std::string> processedMessageIds_;
};

}  // namespace TWSDK::FirebaseMessaging::Android
