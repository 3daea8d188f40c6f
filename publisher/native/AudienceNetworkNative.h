#pragma once
// The Audience Network's settings class, static: the data-processing options that the ads
// providers send once the player has consented (no options, country 0, state 0).

namespace Tarnwick::HyperCasual::Bridge {

class AudienceNetworkNative {
 public:
  static constexpr const char* ClassName = "com.facebook.ads.AdSettings";
  static constexpr const char* SetDataProcessingOptionsMethod = "setDataProcessingOptions";

  static void SetDataProcessingOptions();
};

}  // namespace Tarnwick::HyperCasual::Bridge
