#pragma once
// The record of a handed-out ad, copied into every ad object and given by value to the impression
// and click targets.

#include <string>

namespace Halvorn::CrossPromo {

struct DisplayedAdInfo {
  std::string placementIdentifier;  // the placement the ad was taken from
  std::string creationId;
  std::string promotedAppId;    // the promoted app's package identifier
  std::string promotedAppName;  // its display name
  std::string clickTrackingUrl;
  std::string impressionTrackingUrl;
  std::string promotedMediaType;
};

}  // namespace Halvorn::CrossPromo
