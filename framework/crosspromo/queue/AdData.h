#pragma once
// One queued ad, shared by its placement queue and the creative downloads waiting for it. The
// remote fields are fixed at creation; the local creative paths are written by the download
// manager when a creative arrives and read by queue searches and by the controllers, from any
// thread.

#include <mutex>
#include <string>

#include "framework/crosspromo/ads/DisplayedAdInfo.h"
#include "framework/crosspromo/waterfall/WaterfallEntry.h"

namespace Halvorn::CrossPromo {

class AdData {
 public:
  AdData() = default;
  // The entry's content address is its "video" creative; an entry without one has none.
  explicit AdData(const WaterfallEntry& entry);

  std::string internalIdentifier;
  std::string name;
  std::string remoteHostAssetUrl;
  std::string remoteContentAssetUrl;
  std::string impressionUrl;
  std::string clickUrl;
  std::string creationId;
  std::string mediaType;

  std::string LocalHostAssetUrl() const;
  std::string LocalContentAssetUrl() const;
  void SetLocalHostAssetUrl(std::string path);
  void SetLocalContentAssetUrl(std::string path);

  // True when there is no such creative or it is on the device.
  bool HostAssetReady() const;
  bool ContentAssetReady() const;

  // The record an ad built from this entry carries, taken from `placement`.
  DisplayedAdInfo DisplayedInfo(const std::string& placement) const;

 private:
  mutable std::mutex mutex_;
  std::string localHostAssetUrl_;
  std::string localContentAssetUrl_;
};

}  // namespace Halvorn::CrossPromo
