/*
 * The ad methods drop banners first, then turn their arguments into named events with text
 * parameters for FirebaseBinding. A display also advances a counter kept in the preference store,
 * and the new count decides whether a milestone event follows. The tablet test stands apart: it
 * works out the screen's physical size from pixels and densities, and its negative answer feeds a
 * once-only event.
 */
#include "publisher/analytics/AnalyticsTracker.h"

#include <cmath>

#include "engine/prefs/Preferences.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/native/CurrentActivityNative.h"

namespace Tarnwick::HyperCasual {

std::string_view AdTypeName(AdType type) {
  switch (type) {
    case AdType::interstitial:
      return "interstitial";
    case AdType::rewarded:
      return "rewarded";
    case AdType::banner:
      return "banner";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  return "unknown";
}

void AnalyticsTracker::TrackDisplay(AdType adType, const std::string& placement) {
  if (adType == AdType::banner) return;
  FirebaseBinding::LogEvent("ad", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
  if (adType == AdType::rewarded) FirebaseBinding::LogEvent("ad_video", {{"ad_location", placement}});
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  // With 4 stored, this display makes 5 and also sends "ads_5"; the next makes 6 and sends no
  // milestone.
  const int count = store.GetInt(DisplayedAdsCountKey, 0) + 1;
  store.SetInt(DisplayedAdsCountKey, count);
  if (trackedNumbers_.contains(count)) FirebaseBinding::LogEvent("ads_" + std::to_string(count));
}

void AnalyticsTracker::TrackFill(AdType adType) {
  if (adType == AdType::banner) return;
  FirebaseBinding::LogEvent("ad_fill", {{"ad_type", std::string(AdTypeName(adType))}});
}

void AnalyticsTracker::TrackAdFail(AdType adType, const std::string& placement) {
  if (adType == AdType::banner) return;
  FirebaseBinding::LogEvent("ad_fail", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
}

void AnalyticsTracker::TrackNoTablet() {
  if (!IsTablet()) FirebaseBinding::LogEventOnce("no_tablet");
}

bool AnalyticsTracker::IsTablet() {
  const auto metrics = Bridge::CurrentActivityNative::GetDisplayMetrics();
  if (!metrics) return false;
  const double width = static_cast<double>(metrics->widthPixels);
  const double height = static_cast<double>(metrics->heightPixels);
  // A density of 0 would divide to infinity and count every such screen as a tablet.
  if (!(metrics->xdpi > 0) || !(metrics->ydpi > 0) || !std::isfinite(metrics->xdpi) || !std::isfinite(metrics->ydpi))
    return false;
  // 1200 by 1600 pixels at 200 dpi give 6 and 8 inches, so a diagonal of 10: a tablet. 1080 by
  // 1920 at 400 dpi give about 5.5: no tablet.
  const double diagonal = std::sqrt(std::pow(height / metrics->ydpi, 2) + std::pow(width / metrics->xdpi, 2));
  return std::isfinite(diagonal) && diagonal >= 7.0;
}

}  // namespace Tarnwick::HyperCasual
