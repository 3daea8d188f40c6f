#pragma once
// The segment the IronSource provider tags the player with once at start, from what the device,
// the store and the remote configuration say at that moment:
//   the remote pair "ironsource_segment_custom_property_name" -> "..._value", when both are set;
//   "CancelPercent"  the share of rewarded videos closed without reward, in percent;
//   "RAMMemory"      the device's system memory in megabytes;
//   "DEVIDVersion"   the layer's version with "dot" for each "." ("1dot25dot1");
//   "AdSource"       the stored attribution source without "-", "_" and " ", when one is stored;
//   "FbInstalled"    "TRUE" when a Facebook application is installed, else "FALSE".

#include <string>
#include <string_view>

#include "publisher/ads/ironsource/IronSourceSdk.h"

namespace Tarnwick::HyperCasual::IronSource {

inline constexpr const char* CustomPropertyNameKey = "ironsource_segment_custom_property_name";
inline constexpr const char* CustomPropertyValueKey = "ironsource_segment_custom_property_value";

Segment MakeSegment();

// Cancelled / shown x 100 as a 32-bit float's shortest text: "0" while either count is below 1,
// "100" when more were cancelled than shown.
std::string CancelPercent(int showed, int canceled);
// The version with every "." written "dot".
std::string VersionText(std::string_view version);

}  // namespace Tarnwick::HyperCasual::IronSource
