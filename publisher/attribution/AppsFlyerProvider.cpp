/*
 * Runs the attribution SDK from start to answer. CreateUnder builds the object that takes the
 * native messages, and Initialize starts the SDK, a time-out and the uninstall measurement.
 * Success, failure and time-out all end in OnReceivedConversionData, which sets the flag and
 * raises the event, so a waiting listener is released whichever comes first. Conversion data that
 * do not parse join the failure path, as does the time-out.
 */
#include "publisher/attribution/AppsFlyerProvider.h"

#include <optional>

#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Routine.h"
#include "engine/time/Time.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/native/NativeProxyEndpoint.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "framework/core/services/IFirebaseMessagingService.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/analytics/FirebaseManager.h"
#include "publisher/config/JsonMembers.h"
#include "publisher/native/AttributionNative.h"

namespace Tarnwick::HyperCasual {
namespace {

using Bridge::AttributionNative;
using Halvorn::Log;

Engine::NativeBundle BundleOf(const std::map<std::string, std::string>& values) {
  Engine::NativeBundle bundle;
  for (const auto& [key, value] : values) bundle.emplace(key, value);
  return bundle;
}

// The first member of that name wins. An absent member gives none, which stays distinct from a
// member with an empty text.
std::optional<std::string> Member(const JsonMembers& members, std::string_view key) {
  for (const auto& [name, value] : members)
    if (name == key) return value;
  return std::nullopt;
}

// The coroutine keeps `expired` by value across its wait, but holds the provider only by
// reference, so the provider must outlive the routine.
Engine::Routine ConversionTimeout(AppsFlyerProvider& provider, std::function<void()> expired) {
  const double start = Engine::Time::RealtimeSinceStartup();
  co_yield Engine::WaitUntil{
      [start] { return Engine::Time::RealtimeSinceStartup() - start >= AppsFlyerProvider::ConversionTimeoutSeconds; }};
  // The wait runs its full length even when an answer has come, so this test keeps an answer
  // already handled, good or bad, from being followed by a time-out failure.
  if (!provider.HasConversionData()) expired();
}

}  // namespace

AppsFlyerProvider& AppsFlyerProvider::CreateUnder(Engine::GameObject& parent) {
  // The messages posted by native threads are delivered by the pump under the proxies' parent.
  Halvorn::Native::NativeProxyUtility::NativeProxyParent();
  // The object's name is the address of the SDK's messages: Initialize passes Name() to InitSdk
  // for that purpose, so the object must keep this name.
  Engine::GameObject& object = Engine::GameObject::Create(ObjectName);
  object.GetTransform().SetParent(&parent.GetTransform(), false);
  auto& provider = object.AddComponent<AppsFlyerProvider>();
  object.AddComponent<Halvorn::Native::NativeProxyEndpoint>();
  return provider;
}

void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey) {
  if (started_) {
    Log::Warning("AppsFlyerProvider :: Initialize :: already started; the second start is ignored");
    return;
  }
  // Set before any SDK call and not cleared anywhere here, so a provider starts at most once.
  started_ = true;
  Log::Info("START APPS FLYER INITIALIZE ");
  AttributionNative::InitSdk(devKey, appId, Name());
  // The identifier is there only if an earlier analytics request has been answered by now; this
  // start does not wait for it. When it is known, it goes in between InitSdk and StartSdk, so that
  // the SDK has it as it starts.
  if (const std::optional<std::string> instanceId = FirebaseManager::AppInstanceId();
      instanceId && !instanceId->empty())
    AttributionNative::SetCustomerUserId(*instanceId);
  AttributionNative::StartSdk();
  // The time-out enters through the same handler as a failure from the SDK, so listeners need no
  // separate case for it.
  StartRoutine(ConversionTimeout(*this, [this] {
    Log::Warning("AppsFlyerProvider :: no conversion data within 10 s of the start; handled as a failure");
    onConversionDataFail("time-out");
  }));
  StartUninstallMeasurement();
  Log::Info("END APPS FLYER INITIALIZE ");
}

void AppsFlyerProvider::StartUninstallMeasurement() {
  const auto messaging = Core::GetService<Halvorn::Native::IFirebaseMessagingService>();
  if (!messaging) {
    Log::Warning("AppsFlyerProvider :: no cloud-messaging service: uninstalls are not measured");
    return;
  }
  // A token already known is handed over at once and no subscription is made.
  if (const std::optional<std::string> token = messaging->PushToken()) {
    SetUninstallToken(*token);
    return;
  }
  // Holding the connection in a member keeps the subscription alive for as long as the provider; a
  // local one would disconnect on return. The handler captures nothing because SetUninstallToken
  // is static.
  tokenReceived_ = messaging->TokenReceived.Connect([](const std::string& token) { SetUninstallToken(token); });
}

void AppsFlyerProvider::SetAdditionalData(const std::map<std::string, std::string>& data) {
  AttributionNative::SetAdditionalData(BundleOf(data));
}

void AppsFlyerProvider::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                              const std::map<std::string, std::string>& parameters) {
  AttributionNative::AttributeAndOpenStore(appId, campaign, BundleOf(parameters));
}

void AppsFlyerProvider::SetUninstallToken(const std::string& token) {
  AttributionNative::UpdateServerUninstallToken(token);
}

void AppsFlyerProvider::onConversionDataSuccess(const std::string& conversionData) {
  std::string error;
  // Nested members are allowed, so an object or array among the conversion data does not turn the
  // whole answer into a failure.
  const std::optional<JsonMembers> data = ReadJsonObjectMembers(conversionData, JsonNesting::Allowed, error);
  if (!data) {
    Log::Error("AppsFlyerProvider :: onConversionDataSuccess :: the conversion data do not read (" + error +
               "); handled as a failure");
    onConversionDataFail(error);
    return;
  }
  // Without "af_status" neither the ad network property nor the stored source is touched, yet the
  // data still count as received.
  if (const std::optional<std::string> status = Member(*data, "af_status")) {
    const std::optional<std::string> mediaSource = Member(*data, "media_source");
    // "Non-organic" with media source "x" gives "x". Any other status gives "organic", and so does
    // "Non-organic" without a media source. The comparison is case-sensitive.
    const std::string adSource = *status == "Non-organic" && mediaSource ? *mediaSource : std::string(Organic);
    FirebaseBinding::SetProperty(AdNetworkProperty, adSource);
    Engine::Preferences::Store().SetString(AdSourceKey, adSource);
  }
  if (const std::optional<std::string> campaign = Member(*data, "campaign"))
    FirebaseBinding::SetProperty(CampaignProperty, *campaign);
  OnReceivedConversionData();
}

// Sets the property to "unknown" but leaves the stored ad source as it was. If good data with a
// status arrive after a time-out, onConversionDataSuccess replaces the "unknown".
void AppsFlyerProvider::onConversionDataFail(const std::string& error) {
  Log::Info("AppsFlyerProvider :: onConversionDataFail: " + error);
  FirebaseBinding::SetProperty(AdNetworkProperty, Unknown);
  OnReceivedConversionData();
}

void AppsFlyerProvider::OnReceivedConversionData() {
  // The flag goes up before the event, so a handler that asks HasConversionData sees true.
  hasConversionData_ = true;
  ReceivedConversionData.Raise();
}

void AppsFlyerProvider::onAppOpenAttribution(const std::string& attributionData) {
  Log::Info("onAppOpenAttribution: " + attributionData);
}
void AppsFlyerProvider::onAppOpenAttributionFailure(const std::string& error) {
  Log::Info("onAppOpenAttributionFailure: " + error);
}
void AppsFlyerProvider::onInviteLinkGenerated(const std::string& link) { Log::Info("onInviteLinkGenerated: " + link); }
void AppsFlyerProvider::onInviteLinkGeneratedFailure(const std::string& error) {
  Log::Info("onInviteLinkGeneratedFailure: " + error);
}
void AppsFlyerProvider::onOpenStoreLinkGenerated(const std::string& link) {
  Log::Info("onOpenStoreLinkGenerated: " + link);
}

// Native messages find their method by these registered names, so the names come from the
// constants of AttributionNative rather than being spelled again here.
void AppsFlyerProvider::RegisterTypes() {
  Engine::Types::Register<AppsFlyerProvider>("Tarnwick.HyperCasual.AppsFlyerProvider")
      .Base<Engine::Component>()
      .Method(AttributionNative::OnConversionDataSuccess, &AppsFlyerProvider::onConversionDataSuccess)
      .Method(AttributionNative::OnConversionDataFail, &AppsFlyerProvider::onConversionDataFail)
      .Method(AttributionNative::OnAppOpenAttribution, &AppsFlyerProvider::onAppOpenAttribution)
      .Method(AttributionNative::OnAppOpenAttributionFailure, &AppsFlyerProvider::onAppOpenAttributionFailure)
      .Method(AttributionNative::OnInviteLinkGenerated, &AppsFlyerProvider::onInviteLinkGenerated)
      .Method(AttributionNative::OnInviteLinkGeneratedFailure, &AppsFlyerProvider::onInviteLinkGeneratedFailure)
      .Method(AttributionNative::OnOpenStoreLinkGenerated, &AppsFlyerProvider::onOpenStoreLinkGenerated);
}

}  // namespace Tarnwick::HyperCasual
