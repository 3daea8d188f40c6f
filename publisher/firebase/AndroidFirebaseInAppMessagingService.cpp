/*
 * Connects the native in-app messaging class to the framework's service interface. The start
 * attaches a proxy object whose handlers pass each JSON message to Receive, which stores the
 * custom data and then raises the matching event. On a device with only Huawei's services no proxy
 * is attached, and the setters and triggers do nothing.
 */
#include "publisher/firebase/AndroidFirebaseInAppMessagingService.h"

#include "framework/core/logging/Log.h"
#include "publisher/config/JsonMembers.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/native/InAppMessagingNative.h"

namespace TWSDK::FirebaseInAppMessaging::Android {

using Tarnwick::HyperCasual::AndroidUtils;
using Tarnwick::HyperCasual::Bridge::InAppMessagingNative;

void AndroidFirebaseInAppMessagingService::StartNative(Done done) {
  if (!AndroidUtils::IsHmsOnly()) {
    // The proxy and its handlers are in place before the native class learns the object's name and
    // starts, so an early message finds its receiver.
    InAppMessagingProxy& proxy = Tarnwick::HyperCasual::AttachProxy<InAppMessagingProxy>(sceneObjectName);
    proxy.SetHandler(InAppMessagingNative::OnMessageReceived,
                     WhileAlive([this](const std::string& json) { Receive(json, false); }));
    proxy.SetHandler(InAppMessagingNative::OnMessageReceivedAfterClicked,
                     WhileAlive([this](const std::string& json) { Receive(json, true); }));
    attached_ = true;
    InAppMessagingNative::SetCallbackObject(sceneObjectName);
    InAppMessagingNative::Initialize();
  }
  // The start succeeds at once on both paths; nothing is awaited from the native side.
  done(true);
}

void AndroidFirebaseInAppMessagingService::ReleaseNative() {
  // Without an attached proxy there is nothing to release, and a second release does nothing.
  if (!attached_) return;
  Tarnwick::HyperCasual::ReleaseProxy<InAppMessagingProxy>(sceneObjectName);
  attached_ = false;
}

void AndroidFirebaseInAppMessagingService::SetAutomaticDataCollectionEnabled(bool value) {
  if (!AndroidUtils::IsHmsOnly()) InAppMessagingNative::SetAutomaticDataCollectionEnabled(value);
}

void AndroidFirebaseInAppMessagingService::SetMessagesSuppressed(bool value) {
  if (!AndroidUtils::IsHmsOnly()) InAppMessagingNative::SetMessagesSuppressed(value);
}

void AndroidFirebaseInAppMessagingService::TriggerEvent(const std::string& triggerEventName) {
  if (!AndroidUtils::IsHmsOnly()) InAppMessagingNative::TriggerEvent(triggerEventName);
}

void AndroidFirebaseInAppMessagingService::Receive(const std::string& json, bool afterClick) {
  std::string error;
  const auto members =
      Tarnwick::HyperCasual::ReadJsonObjectMembers(json, Tarnwick::HyperCasual::JsonNesting::Allowed, error);
  if (!members) {
    Halvorn::Log::ErrorFormat("In-app message not read ({0}); the previous message data stay", error);
    return;
  }
  // Built apart and then moved in whole, so members of the previous message do not linger in the
  // new data.
  Data data;
  for (const auto& [key, value] : *members) {
    Halvorn::Log::InfoFormat("Custom data {0} = {1}", key, value);
    data.insert_or_assign(key, value);
  }
  customData_ = std::move(data);
  hasData_ = true;
  using Events = Engine::EventSource<IFirebaseInAppMessagingService>;
  // Raised last, so a listener that calls GetData() sees the message that caused the event.
  Events::Raise(afterClick ? MessageReceivedAfterClicked : MessageReceived);
}

}  // namespace TWSDK::FirebaseInAppMessaging::Android
