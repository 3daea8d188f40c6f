#pragma once
// Starts the attribution SDK and turns its conversion data into the analytics user properties
// "ad_network" and "campaign" and the stored ad source ("DEVID_ad_source": the media source of a
// non-organic install, else "organic"). The SDK answers by native messages to the provider's
// object, "AppsFlyerProvider".
//
// How the publisher facade uses it:
//   AppsFlyerProvider& attribution = AppsFlyerProvider::CreateUnder(sdkObject);
//   attribution.SetConsent(analyticsGranted);          // before the start; stored only
//   attribution.Initialize(appId, devKey);
//   if (attribution.HasConversionData()) StartAds();
//   else handler = attribution.ReceivedConversionData.Connect(StartAds);  // remove it when it runs
// ReceivedConversionData is raised once the conversion data, their failure or the time-out (10 s
// of real time after the start, handled as a failure) has been handled; data arriving after the
// time-out are handled again and raise it a second time. HasConversionData turns true then and
// stays true. SetAdditionalData hands the SDK the mediation name for ad-revenue reports.
//
// The uninstall token: the cloud-messaging service's push token is handed over at the start when
// it is already known, else as soon as the service announces it. Main thread.

#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Tarnwick::HyperCasual {

class AppsFlyerProvider final : public Engine::Component {
 public:
  static constexpr const char* ObjectName = "AppsFlyerProvider";
  static constexpr const char* AdSourceKey = "DEVID_ad_source";
  static constexpr const char* AdNetworkProperty = "ad_network";
  static constexpr const char* CampaignProperty = "campaign";
  static constexpr const char* Organic = "organic";
  static constexpr const char* Unknown = "unknown";
  // Seconds of real time after the start before missing conversion data count as failed.
  static constexpr double ConversionTimeoutSeconds = 10;

  // A provider, not yet started, on a new object of its name under `parent` that takes the SDK's
  // native messages.
  static AppsFlyerProvider& CreateUnder(Engine::GameObject& parent);

  // Starts the SDK with the customer user id (the analytics app-instance id, when known), the
  // conversion time-out and the uninstall token. Once; a second call is logged and ignored.
  void Initialize(const std::string& appId, const std::string& devKey);

  // Raised when the conversion data, or their failure, have been handled.
  Engine::Event<AppsFlyerProvider> ReceivedConversionData;
  bool HasConversionData() const { return hasConversionData_; }

  void SetConsent(bool hasConsent) { hasGdprConsent_ = hasConsent; }
  void ChangeConsent(bool changeConsent) { hasGdprConsent_ = changeConsent; }
  bool HasGdprConsent() const { return hasGdprConsent_; }

  // The data sent along with the SDK's ad-revenue reports, such as {"mediation": "IS"}.
  static void SetAdditionalData(const std::map<std::string, std::string>& data);
  // Attributes the campaign with its parameters and opens the store page of `appId`.
  static void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                    const std::map<std::string, std::string>& parameters);
  // Hands a push token to the SDK for uninstall measurement.
  static void SetUninstallToken(const std::string& token);

  // The SDK's callbacks, by native message. A conversion text that is no JSON object is handled
  // as failed conversion data.
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);
  void onInviteLinkGenerated(const std::string& link);
  void onInviteLinkGeneratedFailure(const std::string& error);
  void onOpenStoreLinkGenerated(const std::string& link);

  static void RegisterTypes();

 private:
  void OnReceivedConversionData();
  void StartUninstallMeasurement();

  bool hasGdprConsent_ = false;
  bool hasConversionData_ = false;
  bool started_ = false;
  Engine::ScopedConnection tokenReceived_;
};

}  // namespace Tarnwick::HyperCasual
