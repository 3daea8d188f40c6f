#pragma once
// Start-up housekeeping of the asset cache: leftovers of unfinished writes go, entries under
// "AssetBundles" that no configured variant names go (with empty folders), and entries under
// "Temp" whose file was not accessed within the retention go. Each removal is logged.

#include "framework/assets/config/AssetsConfigNode.h"

namespace Halvorn::Assets {

// Without a node, nothing is configured and the default retention holds.
void ClearAssetsCache(const Config::AssetsConfigNode* configNode);

}  // namespace Halvorn::Assets
