#pragma once
// The attribution SDK as the native side offers it, all static. initSDK names the object that
// receives its callbacks: onConversionDataSuccess(json), onConversionDataFail(error),
// onAppOpenAttribution(json), onAppOpenAttributionFailure(error), onInviteLinkGenerated(link),
// onInviteLinkGeneratedFailure(error), onOpenStoreLinkGenerated(link).

#include <cstdint>
#include <string>

#include "engine/native/NativeValue.h"

namespace Tarnwick::HyperCasual::Bridge {

class AttributionNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.attribution.Attribution";
  static constexpr const char* OnConversionDataSuccess = "onConversionDataSuccess";
  static constexpr const char* OnConversionDataFail = "onConversionDataFail";
  static constexpr const char* OnAppOpenAttribution = "onAppOpenAttribution";
  static constexpr const char* OnAppOpenAttributionFailure = "onAppOpenAttributionFailure";
  static constexpr const char* OnInviteLinkGenerated = "onInviteLinkGenerated";
  static constexpr const char* OnInviteLinkGeneratedFailure = "onInviteLinkGeneratedFailure";
  static constexpr const char* OnOpenStoreLinkGenerated = "onOpenStoreLinkGenerated";

  static void InitSdk(const std::string& devKey, const std::string& appId, const std::string& callbackObject);
  static void SetCustomerUserId(const std::string& identifier);
  static void StartSdk();
  // Starts the SDK's reports of ad revenue from the mediation's impressions; the additional data
  // go along with them.
  static void StartAdRevenueReporting();
  static void SetAdditionalData(Engine::NativeBundle data);
  static void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                    Engine::NativeBundle parameters);
  static void UpdateServerUninstallToken(const std::string& token);
  // The ad network's conversion value for the install.
  static void UpdateConversionValue(std::int32_t value);
  // The SDK's identifier of this device; empty when it has none.
  static std::string GetDeviceId();
};

}  // namespace Tarnwick::HyperCasual::Bridge
