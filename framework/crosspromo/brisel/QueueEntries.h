#pragma once
// The waterfall entries the backend's queue elements become, one per element, in the answer's
// order, all for the placement "default". An element whose creative address is no http or https
// address is left out with a warning: nothing is ever fetched from such an address.

#include <string>
#include <vector>

#include "framework/crosspromo/brisel/BriselPayloads.h"
#include "framework/crosspromo/waterfall/WaterfallEntry.h"

namespace Halvorn::CrossPromo::Brisel {

// The banner image for a banner `width` units wide: the wide-screen one above 700.
const std::string& ChosenBannerImage(const BannerAssetCollection& assets, float width);

// Banners take `bannerHtmlContainer` as host creative and the image for `bannerWidth`.
std::vector<WaterfallEntry> BannerEntries(const std::vector<BannerQueueResponseElement>& elements,
                                          const std::string& bannerHtmlContainer, float bannerWidth);
std::vector<WaterfallEntry> EmbeddedSquareEntries(const std::vector<EmbeddedSquareQueueResponseElement>& elements);
// Interstitials and rewarded ads.
std::vector<WaterfallEntry> WebViewEntries(const std::vector<WebViewQueueResponseElement>& elements);

}  // namespace Halvorn::CrossPromo::Brisel
