#pragma once
// The remote configuration as a flat map from key to text. The native remote-configuration class
// fetches the values and answers by messages to the object "FirebaseRemoteConfig", whose
// component this is. Readers take values through GetValueForKey and learn of new ones through
// FirebaseRemoteConfigFetchedSuccessfulEvent. Main thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "publisher/native/RemoteConfigNative.h"

namespace Tarnwick::HyperCasual {

class FirebaseRemoteConfig final : public Engine::Component {
 public:
  static constexpr std::int32_t kMinimumFetchIntervalSeconds = 3600;

  // The bridge has been asked to initialize (set before the native call).
  static bool FirebaseConfigInitialized();
  static void SetFirebaseConfigInitialized(bool value);
  // At least one fetch has succeeded in this process.
  static bool FirebaseConfigReady();
  // At least one fetch has ended, either way (a failed initialization counts).
  static bool FirebaseConfigFetched();

  // The component, or null before its object exists or after it was destroyed.
  static FirebaseRemoteConfig* Instance();
  // The component, its receiving object made when missing (through the native proxies).
  static FirebaseRemoteConfig& EnsureInstance();

  // Sets FirebaseConfigInitialized and initializes the native side with a minimum fetch interval
  // of an hour. A native class that cannot be loaded is logged and ends as a failed fetch.
  static void Initialize();
  static void FetchFirebaseRemoteConfig();
  void FetchRemoteConfig();

  // "" when there is no instance or no such key.
  static std::string GetValueForKey(std::string_view key);

  static inline Engine::Event<FirebaseRemoteConfig> FirebaseRemoteConfigInitializedSuccessfulEvent;
  // Never raised: a failed initialization is reported as a failed fetch.
  static inline Engine::Event<FirebaseRemoteConfig> FirebaseRemoteConfigInitializedFailEvent;
  static inline Engine::Event<FirebaseRemoteConfig> FirebaseRemoteConfigFetchedSuccessfulEvent;
  static inline Engine::Event<FirebaseRemoteConfig> FirebaseRemoteConfigFetchedFailEvent;

  // Native callbacks, by message.
  void OnInitializeSucceeded();
  void ConfigInitialized(const std::string& message);
  void OnInitializeFailed();
  void OnFetchFailed();
  void ConfigLoadFailed(const std::string& message);
  // Reads the fetched values from the native object; a failure keeps the old ones and ends as a
  // failed fetch.
  void OnFetchSucceeded();
  // Replaces the values by the members of a JSON object (an empty text keeps them); malformed
  // JSON or a root that is no object keeps them and ends as a failed fetch.
  void ConfigJsonReceiver(const std::string& json);

  void Awake() override;

  static void RegisterTypes();
  static void ResetForTests();

 private:
  void InitializeNative(std::int32_t minimumFetchIntervalSeconds);
  void FetchSucceeded();
  void FetchFailed();

  std::optional<Bridge::RemoteConfigNative> remoteConfigJava_;
  std::map<std::string, std::string, std::less<>> remoteConfigs_;
};

}  // namespace Tarnwick::HyperCasual
