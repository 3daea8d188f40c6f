#pragma once
// The publisher layer's one entry point: the object "DEVID", kept across scene loads, and the
// static operations the game calls. StartDEVID makes the object and its children (the ad
// mechanisms, the analytics receiver, the installed-app and region components, later the banner
// mechanism, the remote configuration, attribution and the ads provider, each under its fixed
// name, the native callbacks' receivers reachable by native messages) and then starts the outside
// services in the order the player's consent answers allow; every consent change runs the same
// check again, and each of its steps runs once per process.
//
// Configuration lookups: the packaged publisher configuration (the property list
// "Android/AndroidConfiguration" of the content folder, values as text) and the fetched remote
// values, the remote one first where both may answer. The packaged configuration holds the
// publisher's identifiers and the desktop settings ("Desktop_..."); no identifier has a built-in
// value.
//
// Once the object is destroyed (the application's end) the layer never starts again: Instance is
// null and every operation gives its neutral value (false, "", nothing). Main thread.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/files/ContentFolder.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "framework/core/native/NativeProxyEndpoint.h"
#include "framework/core/services/ConsentTypes.h"
#include "framework/core/threads/Task.h"
#include "publisher/analytics/AnalyticsTracker.h"
#include "publisher/analytics/EventParameters.h"
#include "publisher/config/PropertyListText.h"

namespace Halvorn::Native {
class IFirebaseCrashlyticsService;
class IFirebaseInAppMessagingService;
class IFirebaseMessagingService;
}  // namespace Halvorn::Native
namespace Halvorn::Privacy {
class IConsentService;
}

namespace Tarnwick::HyperCasual {

class AppsFlyerProvider;
class BannerMechanism;
class IAdsProvider;
class InterstitialMechanism;
class RewardedMechanism;

class DEVID final : public Engine::Component {
 public:
  static constexpr const char* ConfigurationResource = "Android/AndroidConfiguration";
  static constexpr const char* ObjectName = "DEVID";
  static constexpr const char* BannerMechanismName = "BannerMechanism";
  static constexpr const char* AdsMediationKey = "ads_mediation";
  // The "ads_mediation" value that chooses the MoPub provider.
  static constexpr const char* MoPubMediation = "MP";
  // The mediation name attribution is told of when "ads_mediation" is empty.
  static constexpr const char* DefaultMediation = "IS";
  static constexpr const char* DeepLinkWaitTimeKey = "deepling_wait_time";
  // Preference-store integer: 1 (absent) until the first start has written 0.
  static constexpr const char* FirstSessionKey = "DEVID_FIRST_SESSION";
  // Seconds the first session's ads start waits for a deep link when "deepling_wait_time" gives
  // no number.
  static constexpr float DefaultDeepLinkWaitSeconds = 6;
  // Asked by ShowConsent: PrivacyPolicy and Analytics together.
  static constexpr Halvorn::Privacy::ConsentType ShowConsentTypes =
      Halvorn::Privacy::ConsentType::PrivacyPolicy | Halvorn::Privacy::ConsentType::Analytics;

  // --- Start and state

  // Makes the object and starts the layer; nothing when it was destroyed or an instance exists.
  // Needs a scene system (a headless run counts as playing).
  static void StartDEVID();
  // Null after destruction; otherwise the instance, started first when there is none.
  static DEVID* Instance();
  // The ads provider has been created.
  static bool InitializationComplete();
  // The framework's services, asked for on every read; null when none is registered.
  std::shared_ptr<Halvorn::Native::IFirebaseMessagingService> FirebaseMessaging() const;
  std::shared_ptr<Halvorn::Native::IFirebaseInAppMessagingService> FirebaseInAppMessaging() const;
  std::shared_ptr<Halvorn::Native::IFirebaseCrashlyticsService> FirebaseCrashlytics() const;

  // --- Ads (each starts the layer when needed; neutral without the mechanism it needs)

  static bool IsInterstitialReady(const std::string& placement);
  static bool IsRewardedReady(const std::string& placement);
  static bool IsRewardedShowed();
  // When ready, the banner makes way for the full-screen ad first; either way the mechanism is
  // asked, so an ad that is not ready ends with InterstitialFailEvent one frame later.
  static void ShowInterstitial(const std::string& placement);
  // The same for rewarded videos, ending with VideoFailEvent when none is ready.
  static void ShowRewarded(const std::string& placement);
  static void ShowBanner();
  // The game no longer wants the banner.
  static void HideBanner();
  static void StartCachingInterstitial();
  // The game found no rewarded video for the placement ("ad_fail").
  static void TrackNoRewardedVideo(const std::string& placement);

  // --- Analytics and crash reporting

  static void SendEvent(const std::string& name);
  static void SendEvent(const std::string& name, const EventParameters& parameters);
  static void SetProperty(const std::string& propertyName, const std::string& propertyValue);
  // Nothing on this platform.
  static void RegisterNotification();
  static void CrashlyticsSetCustomKey(const std::string& key, const std::string& value);
  static void CrashlyticsSetCustomKey(const std::string& key, const char* value);
  static void CrashlyticsSetCustomKey(const std::string& key, std::int32_t value);
  static void CrashlyticsSetCustomKey(const std::string& key, float value);
  static void CrashlyticsSetCustomKey(const std::string& key, bool value);
  static void CrashlyticsLogMessage(const std::string& message);
  static void CrashlyticsSetUserId(const std::string& identifier);
  static void CrashlyticsLogException(const std::exception& exception);
  static void SetCrashlyticsCollectionEnabled(bool enabled);

  // --- Configuration and device

  // Reads the packaged configuration anew. A missing resource, a text that is no property list or
  // a root that is no dictionary leaves no configuration (every local lookup gives ""), with one
  // error naming the resource. Lookups read it from the application's content folder when nothing
  // was loaded before.
  static void LoadConfiguration(const Engine::ContentFolder& content);
  // The configuration as given (tests); none is a missing one.
  static void SetConfiguration(std::optional<PropertyListValues> configuration);

  // The packaged value's text; "" when the layer was destroyed, there is no configuration or no
  // such key.
  static std::string GetLocalParameter(std::string_view key);
  // The fetched remote value; "" when there is none.
  static std::string GetRemoteParameter(std::string_view key);
  // The remote value when it is not empty, else the packaged one.
  static std::string GetParameter(std::string_view key);
  // The packaged "appId", or "".
  static std::string GetAppId();
  // The device's country as a two-letter code.
  static std::string GetDeviceRegion();

  // Asks the consent service for ShowConsentTypes; finishes when the answer is in (at once
  // without a service or after destruction). A failing ask faults the task.
  static Halvorn::Task<> ShowConsent();
  // When true, the first time in the process and unless "DEVID_SHOW_IDFA_POPUP" reads "FALSE" in
  // any case: asks the consent service for the advertising identifier, unless it was denied.
  static void SetReviewMode(bool reviewMode);
  // Opens the system's Wi-Fi settings from the current activity.
  static void ShowWifiSettings();

  // Set when the layer's object is destroyed at the end of the application.
  static bool WasDestroyed();
  static void MarkDestroyed();

  // --- Events, re-raised from the mechanisms. A requested rewarded video ends with
  // VideoSuccessEvent, VideoCancelEvent or VideoFailEvent, a requested interstitial with
  // InterstitialCloseEvent or InterstitialFailEvent, each preceded by its display event when it
  // was displayed, and never in the frame of the request.
  static inline Engine::Event<DEVID> VideoDisplayEvent;
  static inline Engine::Event<DEVID> VideoSuccessEvent;
  static inline Engine::Event<DEVID> VideoCancelEvent;
  static inline Engine::Event<DEVID> VideoFailEvent;
  static inline Engine::Event<DEVID> VideoClickEvent;
  static inline Engine::Event<DEVID> InterstitialDisplayEvent;
  static inline Engine::Event<DEVID> InterstitialCloseEvent;
  static inline Engine::Event<DEVID> InterstitialClickEvent;
  static inline Engine::Event<DEVID> InterstitialFailEvent;
  // The ads provider is about to be created.
  static inline Engine::Event<DEVID> InitializationStartEvent;
  // A provider banner is shown, or a cross-promotion banner reports shown.
  static inline Engine::Event<DEVID> BannerDisplayEvent;
  // The application resumes after a pause.
  static inline Engine::Event<DEVID> BackFromBackgroundEvent;
  static inline Engine::Event<DEVID> FbInitComplete;
  // Never raised on this platform.
  static inline Engine::Event<DEVID> LoginInGCSuccessfullEvent;
  static inline Engine::Event<DEVID> LoginInGCFailEvent;
  static inline Engine::Event<DEVID> LoggedOutGC;

  // --- The instance's parts (null until made)

  InterstitialMechanism* Interstitials() const;
  RewardedMechanism* Rewarded() const;
  BannerMechanism* Banner() const;
  IAdsProvider* AdsProvider() const;
  bool IsFirstSession() const { return isFirstSession_; }

  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void RegisterTypes();
  // Forgets the instance and every static flag, and disconnects every handler of the events
  // above; destroys nothing.
  static void ResetForTests();

 private:
  // The start's steps after the object exists.
  void StartUp();
  template <class T>
  T& AddChild(const char* name, bool reachableByNativeMessages);
  void SubscribeToConsent();
  // The provider check: each step runs once per process.
  void CheckAndInitProviders();
  void ApplyAnalyticsAnswer(Halvorn::Privacy::ConsentStatus analytics);
  void ApplyProfilingAnswer(Halvorn::Privacy::ConsentStatus profiling);
  void CheckFacebook(Halvorn::Privacy::ConsentStatus privacyPolicy, Halvorn::Privacy::ConsentStatus identifier);
  void OnFbInitComplete();
  void ScheduleAds();
  void InitRemoteConfig();
  void WaitForFetchConfig();
  Engine::Routine WaitBeforeInitAdsProvider();
  float DeepLinkWaitSeconds() const;
  void InitAds();
  // The mechanisms' events, re-raised as the layer's own with their ad analytics; from the start,
  // so that requests served before the provider exists end with the layer's events too.
  void SetAdEvents();
  Halvorn::Task<> RequestAdvertisingIdentifier();

  bool isPaused_ = false;
  std::unique_ptr<AnalyticsTracker> analyticsTracker_;
  Engine::Handle<InterstitialMechanism> interstitialMechanism_;
  Engine::Handle<RewardedMechanism> rewardedMechanism_;
  Engine::Handle<Engine::Component> adsProvider_;
  Engine::Handle<AppsFlyerProvider> appsFlyer_;
  bool isFirstSession_ = false;
  bool adsInitialized_ = false;
  bool fiamConsent_ = false;
  bool fConsent_ = false;
  bool isFbCcpaSet_ = false;
  bool reviewPopupShowed_ = false;
  bool isFbInitStarted_ = false;
  bool missingConsentReported_ = false;
  Halvorn::Task<> reviewRequest_ = Halvorn::Task<>::Completed();
  Engine::ScopedConnection consentChanged_;
  Engine::ScopedConnection frameworkStarted_;
  Engine::ScopedConnection frameworkStopping_;
  Engine::ScopedConnection bannerShown_;
  Engine::ScopedConnection resumeFetch_;
  Engine::ScopedConnection configInitialized_;
  Engine::ScopedConnection fetchSucceeded_;
  Engine::ScopedConnection fetchFailed_;
  Engine::ScopedConnection conversionReceived_;
  Engine::ScopedConnection providerBannerShown_;
  Engine::ConnectionGroup adRelays_;
};

// A new child of the object under `name`, with T (and, when reachable, a native message endpoint
// that names T's callable methods), activated once both are on it.
template <class T>
T& DEVID::AddChild(const char* name, bool reachableByNativeMessages) {
  Engine::GameObject& object = Engine::GameObject::Create(name);
  object.SetActive(false);
  object.GetTransform().SetParent(&GetTransform(), false);
  T& component = object.AddComponent<T>();
  if (reachableByNativeMessages) object.AddComponent<Halvorn::Native::NativeProxyEndpoint>();
  object.SetActive(true);
  return component;
}

}  // namespace Tarnwick::HyperCasual
