/*
 * Holds one ad's fixed remote data and the local paths of its creatives, which arrive later. The
 * path setters, the path getters and the readiness tests share mutex_, so a download can deliver
 * while a search reads.
 */
#include "framework/crosspromo/queue/AdData.h"

#include <utility>

namespace Halvorn::CrossPromo {

AdData::AdData(const WaterfallEntry& entry)
    : internalIdentifier(entry.internalId),
      name(entry.displayName),
      remoteHostAssetUrl(entry.hostAssetUrl),
      impressionUrl(entry.impressionUrl),
      clickUrl(entry.clickUrl),
      creationId(entry.creationId),
      mediaType(entry.mediaType) {
  // Without that key the content address stays empty, and ContentAssetReady then counts the
  // creative as ready.
  if (const auto found = entry.contentAssetsUrl.find(WaterfallEntry::ContentKey); found != entry.contentAssetsUrl.end())
    remoteContentAssetUrl = found->second;
}

std::string AdData::LocalHostAssetUrl() const {
  // Returns a copy made under the lock; a reference could be read while a setter replaces the
  // string.
  std::lock_guard lock(mutex_);
  return localHostAssetUrl_;
}

std::string AdData::LocalContentAssetUrl() const {
  std::lock_guard lock(mutex_);
  return localContentAssetUrl_;
}

void AdData::SetLocalHostAssetUrl(std::string path) {
  std::lock_guard lock(mutex_);
  localHostAssetUrl_ = std::move(path);
}

void AdData::SetLocalContentAssetUrl(std::string path) {
  std::lock_guard lock(mutex_);
  localContentAssetUrl_ = std::move(path);
}

bool AdData::HostAssetReady() const {
  std::lock_guard lock(mutex_);
  return remoteHostAssetUrl.empty() || !localHostAssetUrl_.empty();
}

bool AdData::ContentAssetReady() const {
  std::lock_guard lock(mutex_);
  return remoteContentAssetUrl.empty() || !localContentAssetUrl_.empty();
}

DisplayedAdInfo AdData::DisplayedInfo(const std::string& placement) const {
  // Reads only fields fixed at creation, so it takes no lock. The values are passed by position
  // and must keep the order DisplayedAdInfo takes them in.
  return {placement, creationId, internalIdentifier, name, clickUrl, impressionUrl, mediaType};
}

}  // namespace Halvorn::CrossPromo
