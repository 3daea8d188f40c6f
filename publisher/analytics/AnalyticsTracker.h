#pragma once
// Turns ad displays, fills and failures into analytics events, and counts the full-screen ads
// this installation has displayed ("hc_displayed_ads_count" in the preference store), with a
// milestone event ("ads_5", ...) at fixed counts. Banners are neither reported nor counted.
// Main thread.

#include <set>
#include <string>
#include <string_view>

namespace Tarnwick::HyperCasual {

enum class AdType { interstitial = 0, rewarded = 1, banner = 2 };

// "interstitial", "rewarded", "banner".
std::string_view AdTypeName(AdType type);

class AnalyticsTracker {
 public:
  static constexpr const char* DisplayedAdsCountKey = "hc_displayed_ads_count";

  void TrackDisplay(AdType adType, const std::string& placement);
  void TrackFill(AdType adType);
  void TrackAdFail(AdType adType, const std::string& placement);
  // "no_tablet" once per installation, when the device is no tablet.
  void TrackNoTablet();

  // A display diagonal of 7 inches or more. False when the metrics cannot be read or make no
  // sense (a density of 0 or less, values that are not finite).
  static bool IsTablet();
  static bool IsLimitedAdTracking() { return false; }

 private:
  const std::set<int> trackedNumbers_ = {5, 10, 25, 50, 75, 100, 200};
};

}  // namespace Tarnwick::HyperCasual
