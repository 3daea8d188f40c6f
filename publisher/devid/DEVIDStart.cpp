// The start: the object and its children, the provider check that every consent change runs
// again, the remote configuration's start and the resume.

#include "engine/prefs/Preferences.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/Core.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "framework/core/services/IFirebaseInAppMessagingService.h"
#include "framework/core/services/IFirebaseMessagingService.h"
#include "publisher/ads/BannerMechanism.h"
#include "publisher/ads/InterstitialMechanism.h"
#include "publisher/ads/RewardedMechanism.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/analytics/FirebaseManager.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/device/DeviceRegionMechanism.h"
#include "publisher/device/WhitelistMechanism.h"
#include "publisher/devid/DEVID.h"
#include "publisher/devid/DEVIDState.h"
#include "publisher/facebook/FacebookSdk.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual {

using Halvorn::Privacy::ConsentStatus;
using Halvorn::Privacy::ConsentType;
using Halvorn::Privacy::IConsentService;

// Can be called repeatedly: it does nothing while an instance lives, outside play, or once the
// layer was destroyed.
void DEVID::StartDEVID() {
  DEVIDState& state = DEVIDState::Current();
  if (state.wasDestroyed || !Halvorn::Hostix::Application::ApplicationIsPlaying || state.instance) return;
  if (!Engine::SceneManager::CurrentOrNull()) {
    Halvorn::Log::Error("The publisher layer cannot start without a scene system");
    return;
  }
  Engine::GameObject& object = Engine::GameObject::Create(ObjectName);
  DEVID& devid = object.AddComponent<DEVID>();
  // Set before StartUp, because the start can reach code that calls Instance(). With the handle
  // still empty, such a call would create a second object.
  state.instance = &devid;
  Engine::Object::DontDestroyOnLoad(object);
  devid.StartUp();
}

DEVID* DEVID::Instance() {
  if (WasDestroyed()) return nullptr;
  // A refused start leaves the handle empty, so the result can still be null and the next call
  // tries again.
  if (!DEVIDState::Current().instance) StartDEVID();
  return DEVIDState::Current().instance.Get();
}

void DEVID::StartUp() {
  // The flag lives in the process-wide state and not in the object, so a configuration that was
  // loaded before the start is not read again.
  if (!DEVIDState::Current().configurationLoaded) LoadConfiguration(Engine::ContentFolder::Application());
  ConversionReporter::Create();

  InterstitialMechanism& interstitial = AddChild<InterstitialMechanism>("InterstitialMechanism", false);
  // The pointer is stored before Initialize, so whatever runs during it already finds the member
  // set; the rewarded ads below follow the same order.
  interstitialMechanism_ = &interstitial;
  interstitial.Initialize();
  RewardedMechanism& rewarded = AddChild<RewardedMechanism>("RewardedMechanism", false);
  rewardedMechanism_ = &rewarded;
  rewarded.Initialize();

  AddChild<FirebaseManager>("FirebaseManager", true);
  FirebaseBinding::RequestAppInstanceId();

  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  // A store without the key gives the default 1, so the first run counts as the first session and
  // writes 0. The next run reads 0 and does not. The member keeps the answer for the whole run,
  // although the store already says 0.
  isFirstSession_ = store.GetInt(FirstSessionKey, 1) == 1;
  if (isFirstSession_) store.SetInt(FirstSessionKey, 0);

  SubscribeToConsent();

  AddChild<WhitelistMechanism>("WhitelistMechanism", false).Initialize();
  AddChild<DeviceRegionMechanism>("DeviceRegionMechanism", false);

  // Has to exist before CheckAndInitProviders, which uses the tracker without a null check at its
  // end.
  analyticsTracker_ = std::make_unique<AnalyticsTracker>();
  SetAdEvents();

  // The subscription reports only changes, so answers that are already known need this first
  // check.
  CheckAndInitProviders();

  // A restarted framework has a new consent service.
  frameworkStarted_ = Core::InitializationSucceeded.Connect([this] {
    SubscribeToConsent();
    CheckAndInitProviders();
  });
  // The connection belongs to the service that is about to stop; the handler above subscribes to
  // the next one.
  frameworkStopping_ = Core::WillDeinitialize.Connect([this] { consentChanged_.Disconnect(); });
}

void DEVID::SubscribeToConsent() {
  // Removed first, so that one change runs one check.
  consentChanged_.Disconnect();
  if (const auto consent = Core::GetService<IConsentService>())
    consentChanged_ =
        consent->ConsentStatusChanged.Connect([this](ConsentType, ConsentStatus) { CheckAndInitProviders(); });
}

// Runs at the start, on each consent change, after a framework restart and once Facebook is ready.
// It is therefore built to be repeated: the one-time steps have their own guards, and a step whose
// consent is still unknown is left for a later run. With analytics unknown, for example, the
// banner and Facebook are handled while attribution and remote configuration wait.
void DEVID::CheckAndInitProviders() {
  if (WasDestroyed()) return;
  const auto consent = Core::GetService<IConsentService>();
  if (!consent && !missingConsentReported_)
    Halvorn::Log::Error(
        "The publisher layer finds no consent service: every consent counts as unknown, and attribution, remote "
        "configuration and the ads wait until the framework has one");
  // Remembers the absence so that it is logged once, not on every check. Finding a service clears
  // it, so a later absence is logged again.
  missingConsentReported_ = !consent;
  const auto status = [&consent](ConsentType type) {
    return consent ? consent->GetConsentStatus(type) : ConsentStatus::Unknown;
  };
  const ConsentStatus analytics = status(ConsentType::Analytics);

  // Any answer creates the provider, a denial included. The consent is passed before Initialize,
  // so the provider starts with the answer already set.
  if (analytics != ConsentStatus::Unknown && !appsFlyer_) {
    AppsFlyerProvider& attribution = AppsFlyerProvider::CreateUnder(GetGameObject());
    appsFlyer_ = &attribution;
    attribution.SetConsent(analytics == ConsentStatus::Granted);
    attribution.Initialize(GetLocalParameter("AppsFlyer_appId"), GetLocalParameter("AppsFlyer_devKey"));
  }

  // Asks the scene instead of a flag, so the next check makes the banner again if its object is
  // gone.
  if (!Engine::GameObject::Find(BannerMechanismName)) {
    BannerMechanism& banner = AddChild<BannerMechanism>(BannerMechanismName, false);
    bannerShown_ = banner.BannerShown.Connect([] { BannerDisplayEvent.Raise(); });
  }

  if (!fConsent_ && analytics != ConsentStatus::Unknown) ApplyAnalyticsAnswer(analytics);
  if (!fiamConsent_) ApplyProfilingAnswer(status(ConsentType::Profiling));
  // Comes after the attribution step because it needs appsFlyer_: the check that creates the
  // provider can schedule the ads in the same pass.
  if (!adsInitialized_ && appsFlyer_) ScheduleAds();
  CheckFacebook(status(ConsentType::PrivacyPolicy), status(ConsentType::AdvertisingIdentifier));

  analyticsTracker_->TrackNoTablet();
}

// Works in two passes. The first starts the SDK and normally leaves at the second IsInitialized()
// test; the completion callback then runs CheckAndInitProviders, which comes back here to apply
// the settings.
void DEVID::CheckFacebook(ConsentStatus privacyPolicy, ConsentStatus identifier) {
  const std::shared_ptr<IFacebookSdk> facebook = FacebookSdk::Current();
  if (!isFbInitStarted_ && !facebook->IsInitialized()) {
    // IsInitialized() stays false until the start completes, so without this flag a consent change
    // in between would start the SDK again.
    isFbInitStarted_ = true;
    // The SDK can complete after this object is gone. The handle then gives null, where a captured
    // `this` would dangle.
    const Engine::Handle<DEVID> self(this);
    facebook->Init(GetLocalParameter("Facebook_appId"), FacebookSdk::DefaultLocale, [self] {
      if (DEVID* devid = self.Get()) devid->OnFbInitComplete();
    });
  }
  if (!facebook->IsInitialized()) return;
  if (!isFbCcpaSet_ && privacyPolicy == ConsentStatus::Granted) {
    isFbCcpaSet_ = true;
    facebook->SetDataProcessingOptions({});
  }
  // Has no one-time flag, so each check passes on the current answer and a changed one reaches the
  // SDK. An unknown status leaves the SDK's setting alone.
  if (identifier != ConsentStatus::Unknown)
    facebook->SetAdvertiserTrackingEnabled(identifier == ConsentStatus::Granted);
}

void DEVID::OnFbInitComplete() {
  // Listeners run first, before the check below applies the consent settings to the SDK.
  FbInitComplete.Raise();
  CheckAndInitProviders();
}

void DEVID::ApplyAnalyticsAnswer(ConsentStatus analytics) {
  fConsent_ = true;
  const bool granted = analytics == ConsentStatus::Granted;
  FirebaseBinding::SetConsent(granted);
  if (const auto crashReports = FirebaseCrashlytics()) crashReports->SetCrashlyticsCollectionEnabled(granted);
  // Remote configuration starts after a denial as well; the answer only decides the analytics
  // consent and crash collection above.
  InitRemoteConfig();
}

void DEVID::ApplyProfilingAnswer(ConsentStatus profiling) {
  // Leaves fiamConsent_ unset, so the next check asks again.
  if (profiling == ConsentStatus::Unknown) return;
  fiamConsent_ = true;
  if (const auto inAppMessaging = FirebaseInAppMessaging())
    inAppMessaging->SetAutomaticDataCollectionEnabled(profiling == ConsentStatus::Granted);
}

void DEVID::InitRemoteConfig() {
  if (FirebaseRemoteConfig::FirebaseConfigInitialized()) return;
  AddChild<FirebaseRemoteConfig>("FirebaseRemoteConfig", true);
  // Both connections are made before Initialize, so a success raised during it is not missed. From
  // then on, a successful start and each return from the background trigger a fetch.
  resumeFetch_ = BackFromBackgroundEvent.Connect([] { FirebaseRemoteConfig::FetchFirebaseRemoteConfig(); });
  configInitialized_ = FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent.Connect(
      [] { FirebaseRemoteConfig::FetchFirebaseRemoteConfig(); });
  FirebaseRemoteConfig::Initialize();
}

void DEVID::OnApplicationPause(bool paused) {
  // Only a resume that follows a pause counts. The sequence true, false raises the event once; a
  // false without an earlier pause raises nothing.
  if (!paused && isPaused_) BackFromBackgroundEvent.Raise();
  isPaused_ = paused;
}

void DEVID::OnDestroy() {
  // Marking comes first: from here Instance() returns null. Clearing the handle alone would let
  // the next Instance() call build a new object.
  MarkDestroyed();
  DEVIDState::Current().instance = nullptr;
}

BannerMechanism* DEVID::Banner() const { return BannerMechanism::Instance(); }

std::shared_ptr<Halvorn::Native::IFirebaseMessagingService> DEVID::FirebaseMessaging() const {
  // Looked up on each call and not kept, so after a framework restart callers get the current
  // service; the two getters below do the same.
  return Core::GetService<Halvorn::Native::IFirebaseMessagingService>();
}

std::shared_ptr<Halvorn::Native::IFirebaseInAppMessagingService> DEVID::FirebaseInAppMessaging() const {
  return Core::GetService<Halvorn::Native::IFirebaseInAppMessagingService>();
}

std::shared_ptr<Halvorn::Native::IFirebaseCrashlyticsService> DEVID::FirebaseCrashlytics() const {
  return Core::GetService<Halvorn::Native::IFirebaseCrashlyticsService>();
}

}  // namespace Tarnwick::HyperCasual
