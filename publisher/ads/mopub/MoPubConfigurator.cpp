/*
 * Turns DEVID settings into the configuration that MoPubProvider passes to InitializeSdk.
 * GetConfiguration walks a constant table of networks, reads the settings named in each row and
 * appends the networks whose settings are all filled in. It keeps no state besides that table, so
 * a later call reads the settings afresh.
 */
#include "publisher/ads/mopub/MoPubConfigurator.h"

#include <array>
#include <utility>
#include <vector>

#include "framework/core/logging/Log.h"
#include "publisher/devid/DEVID.h"

namespace Tarnwick::HyperCasual {
namespace {

struct NetworkRow {
  const char* adapterConfigurationClass;
  std::vector<std::pair<const char*, const char*>> keys;  // adapter key, setting
};

// In the order the SDK gets them.
const std::array<NetworkRow, 8>& Networks() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The array size must match the rows: with fewer rows the remaining entries would hold a
  // null class name, from which no std::string can be built.
  static const std::array<NetworkRow, 8> rows = {{
      {"com.mopub.mobileads.FyberAdapterConfiguration", {{"KEY_FYBER_APP_ID", "Fyber_AppId"}}},
      {"com.mopub.mobileads.AdColonyAdapterConfiguration",
       {{"appId", "AdColony_appId"}, {"allZoneIds", "adColony_allZoneIds"}}},
      {"com.mopub.mobileads.AppLovinAdapterConfiguration", {{"sdk_key", "AppLovin_id"}}},
      {"com.mopub.mobileads.ChartboostAdapterConfiguration",
       {{"appId", "ChartBoost_id"}, {"appSignature", "ChartBoost_signature"}}},
      {"com.mopub.mobileads.PangleAdapterConfiguration", {{"app_id", "Pangle_id"}}},
      {"com.mopub.mobileads.TapjoyAdapterConfiguration", {{"sdkKey", "Tapjoy_sdk_key"}}},
      {"com.mopub.mobileads.VungleAdapterConfiguration", {{"appId", "Vungle_id"}}},
      {"com.mopub.mobileads.IronSourceAdapterConfiguration", {{"applicationKey", "IronSource_moPub_id"}}},
  }};
  return rows;
}

// The match is exact and case-sensitive, so "debug" or an empty setting gives None.
MoPub::LogLevel LogLevelOf(const std::string& setting) {
  if (setting == "Info") return MoPub::LogLevel::Info;
  if (setting == "Debug") return MoPub::LogLevel::Debug;
  return MoPub::LogLevel::None;
}

}  // namespace

MoPub::SdkConfiguration MoPubConfigurator::GetConfiguration(const std::string& moPubId) {
  MoPub::SdkConfiguration configuration;
  configuration.adUnitId = moPubId;
  configuration.logLevel = LogLevelOf(DEVID::GetParameter("MP_LOG_LEVEL"));
  for (const NetworkRow& row : Networks()) {
    MoPub::MediatedNetworkConfiguration network{row.adapterConfigurationClass, {}};
    bool complete = true;
    for (const auto& [key, setting] : row.keys) {
      std::string value = DEVID::GetParameter(setting);
      // Tested before the move below takes the text out of value.
      complete = complete && !value.empty();
      network.mediatedNetworkConfiguration[key] = std::move(value);
    }
    // One empty setting drops the whole network: AdColony with an appId but no allZoneIds is not
    // added, and its half-filled map is discarded with the local.
    if (!complete) continue;
    Halvorn::Log::Info(std::string("MoPubConfiguration :: AddProividerIfPossible :: ") + row.adapterConfigurationClass);
    configuration.mediatedNetworks.push_back(std::move(network));
  }
  return configuration;
}

}  // namespace Tarnwick::HyperCasual
