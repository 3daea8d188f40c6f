#pragma once
// One promoted app for one placement, as a waterfall source hands it in, in waterfall order.

#include <map>
#include <string>

namespace Halvorn::CrossPromo {

struct WaterfallEntry {
  // The key of contentAssetsUrl whose address is the entry's content creative.
  static constexpr const char* ContentKey = "video";

  std::string internalId;                               // the promoted app's store package identifier
  std::string targetPlacement;                          // the placement whose queue receives the entry
  std::string hostAssetUrl;                             // the HTML container of the web-view formats; may be empty
  std::map<std::string, std::string> contentAssetsUrl;  // creatives by kind
  std::string impressionUrl;
  std::string clickUrl;
  std::string displayName;
  std::string creationId;
  std::string mediaType;
};

}  // namespace Halvorn::CrossPromo
