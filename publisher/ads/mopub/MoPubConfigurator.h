#pragma once
// The MoPub SDK's start configuration: the rewarded ad unit, the log level ("MP_LOG_LEVEL": "Info"
// or "Debug", anything else none) and the mediated networks, in a fixed order, each only when
// every one of its settings is non-empty; each added network is logged.

#include <string>

#include "publisher/ads/mopub/MoPubSdk.h"

namespace Tarnwick::HyperCasual {

class MoPubConfigurator {
 public:
  static MoPub::SdkConfiguration GetConfiguration(const std::string& moPubId);
};

}  // namespace Tarnwick::HyperCasual
