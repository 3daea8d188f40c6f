/*
 * Converts the backend's queue elements into waterfall entries, keeping their order. The three
 * public builders differ only in which addresses they choose as host and content; Entry copies the
 * common fields, and Append drops an entry whose addresses cannot be used. One bad element
 * therefore costs only itself and not the whole queue.
 */
#include "framework/crosspromo/brisel/QueueEntries.h"

#include <utility>

#include "framework/core/logging/Log.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo::Brisel {

namespace {

constexpr const char* kPlacement = "default";

template <class Assets>
WaterfallEntry Entry(const QueueResponseElement<Assets>& element, std::string host, std::string content) {
  WaterfallEntry entry;
  entry.internalId = element.appId;
  entry.targetPlacement = kPlacement;
  entry.hostAssetUrl = std::move(host);
  // The content address is copied here and moved into creationId further down, so this line has to
  // stay before that move.
  entry.contentAssetsUrl[WaterfallEntry::ContentKey] = content;
  entry.impressionUrl = element.impressionUrl;
  entry.clickUrl = element.clickUrl;
  entry.displayName = element.appName;
  entry.creationId = std::move(content);
  entry.mediaType = element.mediaType;
  return entry;
}

// Empty addresses are allowed (nothing to fetch); others must be web addresses.
bool UsableCreative(const std::string& url) { return url.empty() || ParseWebAddress(url).has_value(); }

void Append(std::vector<WaterfallEntry>& entries, WaterfallEntry entry) {
  // The reference points into `entry`, so both checks must be done before the entry is moved into
  // the list. An empty address passes them.
  const std::string& content = entry.contentAssetsUrl[WaterfallEntry::ContentKey];
  if (!UsableCreative(entry.hostAssetUrl) || !UsableCreative(content)) {
    Log::WarningFormat("[brisel] Skipped the queue element of {0}: a creative address is not an http or https address.",
                       entry.internalId);
    return;
  }
  entries.push_back(std::move(entry));
}

}  // namespace

// A width of exactly 700 still gets the standard image; 701 gets the wide one. The result refers
// into `assets` and is valid only as long as that object.
const std::string& ChosenBannerImage(const BannerAssetCollection& assets, float width) {
  return width > 700.0f ? assets.ipadBannerUrl : assets.standardBannerUrl;
}

std::vector<WaterfallEntry> BannerEntries(const std::vector<BannerQueueResponseElement>& elements,
                                          const std::string& bannerHtmlContainer, float bannerWidth) {
  std::vector<WaterfallEntry> entries;
  for (const auto& element : elements)
    Append(entries, Entry(element, bannerHtmlContainer, ChosenBannerImage(element.assets, bannerWidth)));
  return entries;
}

std::vector<WaterfallEntry> EmbeddedSquareEntries(const std::vector<EmbeddedSquareQueueResponseElement>& elements) {
  std::vector<WaterfallEntry> entries;
  // The square has no host page, so its host address stays empty, which Append accepts.
  for (const auto& element : elements) Append(entries, Entry(element, {}, element.assets.videoUrl));
  return entries;
}

std::vector<WaterfallEntry> WebViewEntries(const std::vector<WebViewQueueResponseElement>& elements) {
  std::vector<WaterfallEntry> entries;
  // The HTML page is the host and the video its content. An element with only one of the two is
  // kept, since the other address is merely empty.
  for (const auto& element : elements) Append(entries, Entry(element, element.assets.htmlUrl, element.assets.videoUrl));
  return entries;
}

}  // namespace Halvorn::CrossPromo::Brisel
