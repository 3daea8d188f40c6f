/*
 * Carries push tokens and notifications from the native messaging class to the framework's
 * service. The start attaches a proxy, asks for the token and stays pending until TokenFetched or
 * TokenFetchFailed answers. Notification data has two sources, JSON sent to the proxy and the
 * extras of the activity's intent read by Fetch; both replace the same stored data before raising
 * MessageReceived.
 */
#include "publisher/firebase/AndroidFirebaseMessagingService.h"

#include "framework/core/logging/Log.h"
#include "publisher/config/JsonMembers.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/native/CurrentActivityNative.h"
#include "publisher/native/MessagingNative.h"

namespace TWSDK::FirebaseMessaging::Android {

using Tarnwick::HyperCasual::AndroidUtils;
using Tarnwick::HyperCasual::Bridge::CurrentActivityNative;
using Tarnwick::HyperCasual::Bridge::MessagingNative;

namespace {

constexpr std::string_view kMessageIdExtra = "google.message_id";
// Selects which intent extras count as notification data. The prefix stays in the stored key:
// "tarnwick.level" is kept under that full name.
constexpr std::string_view kDataExtraPrefix = "tarnwick.";

}  // namespace

void AndroidFirebaseMessagingService::StartNative(Done done) {
  if (AndroidUtils::IsHmsOnly()) {
    done(true);
    return;
  }
  MessagingProxy& proxy = Tarnwick::HyperCasual::AttachProxy<MessagingProxy>(SceneObjectName);
  proxy.SetHandler(MessagingNative::OnTokenFetchSucceeded,
                   WhileAlive([this](const std::string& token) { TokenFetched(token); }));
  proxy.SetHandler(MessagingNative::OnTokenFetchFailed,
                   WhileAlive([this](const std::string& message) { TokenFetchFailed(message); }));
  proxy.SetHandler(MessagingNative::OnMessageReceived,
                   WhileAlive([this](const std::string& json) { NotificationReceived(json); }));
  attached_ = true;
  // Stored, like the handlers above, before FetchToken, so that even an immediate answer finds the
  // callback to complete.
  pendingStart_ = std::move(done);
  MessagingNative::SetCallbackObject(SceneObjectName);
  MessagingNative::FetchToken();
}

void AndroidFirebaseMessagingService::ReleaseNative() {
  if (!attached_) return;
  Tarnwick::HyperCasual::ReleaseProxy<MessagingProxy>(SceneObjectName);
  attached_ = false;
}

void AndroidFirebaseMessagingService::TokenFetched(const std::string& token) {
  // The exchange empties pendingStart_ before the call, so the start callback runs at most once.
  // After a failed fetch it is already empty, and a later token takes the branch below; a token
  // that arrives once the service has started only updates the stored value.
  if (Done start = std::exchange(pendingStart_, nullptr)) {
    start(true);
  } else if (!IsInitialized()) {
    // A token after a failed fetch still starts the service.
    OnInitializationFinished(true);
  }
  // Stored before the event, so listeners of TokenReceived can also read it through PushToken().
  pushToken_ = token;
  Engine::EventSource<IFirebaseMessagingService>::Raise(TokenReceived, token);
}

void AndroidFirebaseMessagingService::TokenFetchFailed(const std::string& message) {
  // Once the service has started, a failed fetch neither undoes the start nor clears the stored
  // token.
  if (IsInitialized()) return;
  Halvorn::Log::WarningFormat("{0}: the push token could not be fetched: {1}", Halvorn::RuntimeTypeName(*this),
                              message);
  if (Done start = std::exchange(pendingStart_, nullptr))
    start(false);
  else
    OnInitializationFinished(false);
}

void AndroidFirebaseMessagingService::NotificationReceived(const std::string& json) {
  std::string error;
  const Halvorn::PropertyTreePtr notification = Tarnwick::HyperCasual::ReadJsonObject(json, error);
  const Halvorn::PropertyTreePtr data = notification ? notification->GetPropertyTree("data") : nullptr;
  // A "data" node with a sequential layout has no named members, so it is refused like a missing
  // one.
  if (!data || data->HasSequentialLayout()) {
    Halvorn::Log::ErrorFormat("Notification not read ({0}); the previous notification data stay",
                              notification ? "it has no \"data\" object" : error);
    return;
  }
  Data received;
  for (const auto& [key, value] : Tarnwick::HyperCasual::MembersOf(*data)) {
    Halvorn::Log::InfoFormat("Notification data {0} = {1}", key, value);
    received.insert_or_assign(key, value);
  }
  data_ = std::move(received);
  hasData_ = true;
  RaiseMessageReceived();
}

void AndroidFirebaseMessagingService::Fetch() {
  const auto extras = CurrentActivityNative::GetIntentExtras();
  if (!extras) {
    Halvorn::Log::Info("Intent extras null");
    return;
  }
  Halvorn::Log::InfoFormat("Intent extras size: {0}", extras->size());
  std::optional<std::string> messageId;
  Data data;
  for (const auto& [key, value] : *extras) {
    Halvorn::Log::InfoFormat("Intent extras {0} = {1}", key, value);
    if (key == kMessageIdExtra) messageId = value;
    if (key.starts_with(kDataExtraPrefix)) data.insert_or_assign(key, value);
  }
  // Without a message id the intent did not come from a notification, so the stored data stay as
  // they are, even if prefixed extras were found.
  if (!messageId) return;
  Halvorn::Log::Info("Intent extras contain message, storing data");
  data_ = std::move(data);
  hasData_ = true;
  // insert().second is true only for an id not seen before. Calling Fetch twice on the same intent
  // stores the data twice but raises the event once. The ids are kept in memory only, by this
  // service object.
  if (processedMessageIds_.insert(*messageId).second) {
    Halvorn::Log::Info("Intent extras contain new message, sending event");
    RaiseMessageReceived();
  }
}

void AndroidFirebaseMessagingService::ClearNotifications() {
  if (!AndroidUtils::IsHmsOnly()) MessagingNative::ClearNotifications();
}

void AndroidFirebaseMessagingService::RaiseMessageReceived() {
  Engine::EventSource<IFirebaseMessagingService>::Raise(MessageReceived);
}

}  // namespace TWSDK::FirebaseMessaging::Android
