/*
 * Turns the native configuration's messages into a stored map, process-wide flags and events.
 * Initialize finds or makes the component, which obtains the native object that FetchRemoteConfig
 * later needs. Fetch results and failed initializations end in FetchSucceeded or FetchFailed,
 * which set the ready and fetched flags and raise the fetch events. Where AndroidUtils::IsHmsOnly
 * holds, the native side is left alone and neither call raises an event.
 */
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/Handle.h"
#include "framework/core/logging/Log.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "publisher/config/JsonMembers.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual {
namespace {

struct Flags {
  bool initialized = false;
  bool ready = false;
  bool fetched = false;
};

// The flags belong to the process and not to the component, so they outlive a destroyed instance;
// the fetched values live in the component and go with it.
Flags flags;
Engine::Handle<FirebaseRemoteConfig> instance;

}  // namespace

bool FirebaseRemoteConfig::FirebaseConfigInitialized() { return flags.initialized; }
void FirebaseRemoteConfig::SetFirebaseConfigInitialized(bool value) { flags.initialized = value; }
bool FirebaseRemoteConfig::FirebaseConfigReady() { return flags.ready; }
bool FirebaseRemoteConfig::FirebaseConfigFetched() { return flags.fetched; }

FirebaseRemoteConfig* FirebaseRemoteConfig::Instance() { return instance.Get(); }

FirebaseRemoteConfig& FirebaseRemoteConfig::EnsureInstance() {
  if (FirebaseRemoteConfig* existing = Instance()) return *existing;
  // The object must carry exactly this name, because the native side addresses its messages to it.
  return Halvorn::Native::NativeProxyUtility::GetOrAddNativeProxy<FirebaseRemoteConfig>(
      Bridge::RemoteConfigNative::ReceiverObject);
}

// The component that woke last is the one the static methods use.
void FirebaseRemoteConfig::Awake() { instance = this; }

void FirebaseRemoteConfig::Initialize() {
  SetFirebaseConfigInitialized(true);
  // Failures to load the class or get its object raise the fetch-failed event inside this call, so
  // a listener must subscribe before calling Initialize to hear them.
  EnsureInstance().InitializeNative(kMinimumFetchIntervalSeconds);
}

void FirebaseRemoteConfig::InitializeNative(std::int32_t minimumFetchIntervalSeconds) {
  if (AndroidUtils::IsHmsOnly()) return;
  const char* className = Bridge::RemoteConfigNative::ClassName;
  if (!Bridge::IsLoadable(className)) {
    Halvorn::Log::ErrorFormat("Firebase Remote Config failed to load {0} class", className);
    FetchFailed();
    return;
  }
  // Assigned before the check, so a failed attempt also drops a native object held from an earlier
  // one, and later fetches stop at the warning in FetchRemoteConfig.
  remoteConfigJava_ = Bridge::RemoteConfigNative::GetInstance();
  if (!remoteConfigJava_) {
    Halvorn::Log::ErrorFormat("Firebase Remote Config: {0} gave no instance", className);
    FetchFailed();
    return;
  }
  remoteConfigJava_->Initialize(minimumFetchIntervalSeconds);
}

void FirebaseRemoteConfig::FetchFirebaseRemoteConfig() {
  if (FirebaseRemoteConfig* component = Instance()) component->FetchRemoteConfig();
}

void FirebaseRemoteConfig::FetchRemoteConfig() {
  if (AndroidUtils::IsHmsOnly()) return;
  // A fetch refused here only logs: no flag changes and no event is raised, so a caller waiting
  // for an answer gets none.
  if (!remoteConfigJava_) {
    Halvorn::Log::Warning("Firebase Remote Config cannot fetch before it is initialized");
    return;
  }
  remoteConfigJava_->Fetch();
}

std::string FirebaseRemoteConfig::GetValueForKey(std::string_view key) {
  const FirebaseRemoteConfig* component = Instance();
  if (!component) return {};
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // std::string.
  const auto it = component->remoteConfigs_.find(key);
  return it == component->remoteConfigs_.end() ? std::string() : it->second;
}

void FirebaseRemoteConfig::OnInitializeSucceeded() { FirebaseRemoteConfigInitializedSuccessfulEvent.Raise(); }
void FirebaseRemoteConfig::ConfigInitialized(const std::string&) { OnInitializeSucceeded(); }
void FirebaseRemoteConfig::OnInitializeFailed() { FetchFailed(); }
void FirebaseRemoteConfig::OnFetchFailed() { FetchFailed(); }
void FirebaseRemoteConfig::ConfigLoadFailed(const std::string&) { FetchFailed(); }

void FirebaseRemoteConfig::OnFetchSucceeded() {
  // Preset for the case without a native object, where GetRemoteConfigs is not called and so
  // cannot give a reason.
  std::string error = "the native remote configuration is not initialized";
  const auto values = remoteConfigJava_ ? remoteConfigJava_->GetRemoteConfigs(error) : std::nullopt;
  if (!values) {
    Halvorn::Log::ErrorFormat(
        "Firebase Remote Config could not read the fetched values ({0}); the previous values "
        "stay",
        error);
    FetchFailed();
    return;
  }
  // Cleared only once the new values are in hand, which is how a failed read keeps the old ones.
  // Keys missing from the new list disappear; of two equal keys the later one wins.
  remoteConfigs_.clear();
  for (const auto& [key, value] : *values) remoteConfigs_.insert_or_assign(key, value);
  FetchSucceeded();
}

void FirebaseRemoteConfig::ConfigJsonReceiver(const std::string& json) {
  if (!json.empty()) {
    std::string error;
    const auto members = ReadJsonObjectMembers(json, JsonNesting::Allowed, error);
    if (!members) {
      Halvorn::Log::ErrorFormat(
          "Firebase Remote Config received values it cannot read ({0}); the previous values "
          "stay",
          error);
      FetchFailed();
      return;
    }
    // Built aside and moved in whole, so remoteConfigs_ changes in one step after the JSON has
    // been read.
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : *members) values.insert_or_assign(key, value);
    remoteConfigs_ = std::move(values);
  }
  // An empty text also gets here and counts as a successful fetch, with the map unchanged.
  FetchSucceeded();
}

void FirebaseRemoteConfig::FetchSucceeded() {
  // The flags are set before the event so that listeners asking for them already see the new
  // state.
  flags.ready = true;
  flags.fetched = true;
  FirebaseRemoteConfigFetchedSuccessfulEvent.Raise();
}

void FirebaseRemoteConfig::FetchFailed() {
  // ready is left as it is: after one success and a later failure it stays true, and the earlier
  // values can still be read.
  flags.fetched = true;
  FirebaseRemoteConfigFetchedFailEvent.Raise();
}

void FirebaseRemoteConfig::RegisterTypes() {
  // The native messages name these methods as text, so a renamed method must keep its registered
  // string.
  Engine::Types::Register<FirebaseRemoteConfig>("Tarnwick.HyperCasual.FirebaseRemoteConfig")
      .Base<Engine::Component>()
      .Method("OnInitializeSucceeded", &FirebaseRemoteConfig::OnInitializeSucceeded)
      .Method("ConfigInitialized", &FirebaseRemoteConfig::ConfigInitialized)
      .Method("OnInitializeFailed", &FirebaseRemoteConfig::OnInitializeFailed)
      .Method("OnFetchFailed", &FirebaseRemoteConfig::OnFetchFailed)
      .Method("ConfigLoadFailed", &FirebaseRemoteConfig::ConfigLoadFailed)
      .Method("OnFetchSucceeded", &FirebaseRemoteConfig::OnFetchSucceeded)
      .Method("ConfigJsonReceiver", &FirebaseRemoteConfig::ConfigJsonReceiver);
}

void FirebaseRemoteConfig::ResetForTests() {
  // Resets only the flags and the handle; event subscriptions and an existing component's values
  // are not touched.
  flags = Flags();
  instance = nullptr;
}

}  // namespace Tarnwick::HyperCasual
