/*
 * Enters the publisher layer's services and components in the engine's type registry under dotted
 * text names. RegisterPublisherTypes opens the module, registers the Firebase services and their
 * message proxies through RegisterServices, and then calls the RegisterTypes of the classes that
 * describe themselves. The names and interfaces given here are what other code looks types up by,
 * so they have to stay in step with the classes.
 */
#include "publisher/PublisherTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/services/AsyncCoreService.h"
#include "publisher/ads/huawei/HuaweiAdsComponent.h"
#include "publisher/ads/huawei/HuaweiAdsService.h"
#include "publisher/ads/ironsource/IronSourceProvider.h"
#include "publisher/ads/mopub/MoPubProvider.h"
#include "publisher/analytics/FirebaseManager.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "publisher/device/DeviceRegionMechanism.h"
#include "publisher/device/WhitelistMechanism.h"
#include "publisher/devid/DEVID.h"
#include "publisher/firebase/AndroidFirebaseCrashlyticsService.h"
#include "publisher/firebase/AndroidFirebaseInAppMessagingService.h"
#include "publisher/firebase/AndroidFirebaseMessagingService.h"
#include "publisher/impressions/AdImpressionTracker.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual {
namespace {

using Engine::Types;

// The names follow the C++ namespaces with dots: TWSDK::FirebaseMessaging::Android::MessagingProxy
// becomes "TWSDK.FirebaseMessaging.Android.MessagingProxy". The compiler does not check the
// strings, so a moved or renamed class needs its string changed by hand.
void RegisterServices() {
  using TWSDK::FirebaseCrashlytics::Android::AndroidFirebaseCrashlyticsService;
  using TWSDK::FirebaseInAppMessaging::Android::AndroidFirebaseInAppMessagingService;
  using TWSDK::FirebaseInAppMessaging::Android::InAppMessagingProxy;
  using TWSDK::FirebaseMessaging::Android::AndroidFirebaseMessagingService;
  using TWSDK::FirebaseMessaging::Android::MessagingProxy;

  // Registered ahead of the three services that name it as their base, and marked abstract because
  // it serves only as that base here.
  Types::Register<FirebaseAdapterService>("Tarnwick.HyperCasual.FirebaseAdapterService")
      .Base<Halvorn::AsyncCoreService>()
      .Abstract();
  // The interface is what the start-up identifies a service by, so a registration without its
  // Implements entry would not be found as that service.
  Types::Register<AndroidFirebaseMessagingService>("TWSDK.FirebaseMessaging.Android.AndroidFirebaseMessagingService")
      .Base<FirebaseAdapterService>()
      .Implements<Halvorn::Native::IFirebaseMessagingService>();
  Types::Register<AndroidFirebaseInAppMessagingService>(
      "TWSDK.FirebaseInAppMessaging.Android.AndroidFirebaseInAppMessagingService")
      .Base<FirebaseAdapterService>()
      .Implements<Halvorn::Native::IFirebaseInAppMessagingService>();
  Types::Register<AndroidFirebaseCrashlyticsService>(
      "TWSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService")
      .Base<FirebaseAdapterService>()
      .Implements<Halvorn::Native::IFirebaseCrashlyticsService>();

  Types::Register<NativeMessageProxy>("Tarnwick.HyperCasual.NativeMessageProxy").Base<Engine::Component>().Abstract();
  // Native messages arrive by method name, so each string must equal the name the native side
  // sends; the member pointer alone is checked by the compiler.
  Types::Register<MessagingProxy>("TWSDK.FirebaseMessaging.Android.MessagingProxy")
      .Base<NativeMessageProxy>()
      .Method("OnTokenFetchSucceeded", &MessagingProxy::OnTokenFetchSucceeded)
      .Method("OnTokenFetchFailed", &MessagingProxy::OnTokenFetchFailed)
      .Method("OnMessageReceived", &MessagingProxy::OnMessageReceived);
  // OnMessageReceived is also registered on MessagingProxy. The two stay apart because each entry
  // belongs to its own type.
  Types::Register<InAppMessagingProxy>("TWSDK.FirebaseInAppMessaging.Android.InAppMessagingProxy")
      .Base<NativeMessageProxy>()
      .Method("OnMessageReceived", &InAppMessagingProxy::OnMessageReceived)
      .Method("OnMessageReceivedAfterClicked", &InAppMessagingProxy::OnMessageReceivedAfterClicked);
}

}  // namespace

void RegisterPublisherTypes() {
  // A named local, so it lives until the function returns and spans every registration below. As
  // an unnamed temporary it would end on this line.
  Engine::TypeModule module("Tarnwick.HyperCasual");
  RegisterServices();
  // These classes list their own members in RegisterTypes, so a new message method on one of them
  // is registered there and not here.
  DEVID::RegisterTypes();
  FirebaseManager::RegisterTypes();
  AppsFlyerProvider::RegisterTypes();
  FirebaseRemoteConfig::RegisterTypes();
  // This and the next type are registered with a base alone: no fields or methods of their own are
  // entered by name.
  Types::Register<WhitelistMechanism>("Tarnwick.HyperCasual.WhitelistMechanism").Base<Engine::Component>();
  Types::Register<DeviceRegionMechanism>("Tarnwick.HyperCasual.DeviceRegionMechanism").Base<Engine::Component>();
  AdImpressionTracker::RegisterTypes();
  HuaweiAdsComponent::RegisterTypes();
  HuaweiAdsService::RegisterTypes();
  MoPubProvider::RegisterTypes();
  IronSourceProvider::RegisterTypes();
}

}  // namespace Tarnwick::HyperCasual
