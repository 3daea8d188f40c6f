#pragma once
// The bodies the backend connector exchanges with the cross-promotion backend, mapped to JSON by
// their registered fields: the queue request ("api/queue") and its answer, and the display event
// ("api/event"). The vendor identifier is always null on this platform.

#include <memory>
#include <string>
#include <vector>

namespace Halvorn::CrossPromo::Brisel {

struct QueuePayload {
  std::string idfa;
  std::shared_ptr<std::string> idfv;
  std::string appId;
  std::vector<std::string> adUnits;  // "banner", "video" (the embedded square), "interstitial", "rewarded"
};

struct PayloadBase {
  std::string idfa;
  std::shared_ptr<std::string> idfv;
  std::string appId;
};

struct EventPayload : PayloadBase {
  std::string eventType = "display";
  std::string adUnitType;  // the ad unit's name: "default" (the embedded square), "banner", ...
  std::string promotedAppName;
  std::string promotedAppId;
  std::string promotedAppType;
  std::string clickTrackingUrl;
  std::string assetUrl;
};

struct BannerAssetCollection {
  std::string standardBannerUrl;
  std::string ipadBannerUrl;  // for wide screens
};

struct EmbeddedSquareAssetCollection {
  std::string videoUrl;
};

// The interstitial's and the rewarded ad's creatives.
struct WebViewAssetCollection {
  std::string htmlUrl;
  std::string videoUrl;
};

template <class Assets>
struct QueueResponseElement {
  std::string appId;  // the promoted app's package identifier
  std::string appName;
  std::string clickUrl;
  std::string impressionUrl;
  std::string mediaType;
  Assets assets;
};

using BannerQueueResponseElement = QueueResponseElement<BannerAssetCollection>;
using EmbeddedSquareQueueResponseElement = QueueResponseElement<EmbeddedSquareAssetCollection>;
using WebViewQueueResponseElement = QueueResponseElement<WebViewAssetCollection>;

struct QueueAdUnits {
  std::vector<BannerQueueResponseElement> banners;
  std::vector<WebViewQueueResponseElement> interstitials;
  std::vector<WebViewQueueResponseElement> rewarded;
  std::vector<EmbeddedSquareQueueResponseElement> embeddedSquares;
};

struct QueueResponse {
  std::string appId;
  std::shared_ptr<QueueAdUnits> queueAdUnits;  // null when the answer has no "ad_units"
};

void RegisterPayloadTypes();

}  // namespace Halvorn::CrossPromo::Brisel
