#pragma once
// The promoted apps of one placement of one format, in waterfall order, with the queue position:
// it moves on by one at each impression (Advance), never when an ad is handed out. A search
// returns the next entry whose creatives are on the device and that the filter lets through;
// positions passed over because a creative was missing are recorded and handed out first once
// ready. The prefetch keeps a few entries ahead downloaded through the download manager.
//
// Safe from any thread: one lock guards the list, the position and the recorded positions. It is
// held while the download manager's lock is taken (prefetch), never the reverse.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/crosspromo/queue/AdData.h"

namespace Halvorn::CrossPromo {

class AssetsDownloadManager;

class AdQueue {
 public:
  // Whether the filter lets the entry's app be shown; asked at every test, never cached.
  using CanShowFunction = std::function<bool(const AdData&)>;

  // The priority the prefetch hands its creatives over with.
  static constexpr int PrefetchPriority = 2;

  AdQueue(std::string placementId, std::shared_ptr<AssetsDownloadManager> downloads, CanShowFunction canShow);

  const std::string& PlacementId() const { return placementId_; }

  // Appends an entry; used while a waterfall is set, before any search.
  void Add(std::shared_ptr<AdData> element);
  std::size_t Count() const;
  std::int32_t CurrentAdIndex() const;

  // Position + 1 (wrapped at the next search), then one prefetch step.
  void Advance();
  // The prefetch after new waterfall data: min(adsDownloadedInAdvance, length) prefetch steps.
  void StartDownloadingAssets(std::int32_t adsDownloadedInAdvance);
  bool IsNextAdAvailable(bool requireHostContent, bool requireAssetContent);
  // The next ready entry, or null. A requirement makes an entry without that creative unready.
  std::shared_ptr<AdData> GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent);

 private:
  struct Requirements {
    bool host;
    bool content;
  };

  bool IsAdReadyAtIndex(std::size_t index, bool addToNotReady, Requirements required);
  bool IsRecordedNotReady(std::size_t index) const;
  // Hands over the missing creatives of the first entry that needs some; under the lock.
  void QueueNextAdForDownload();
  bool CanShow(const AdData& element) const;

  const std::string placementId_;
  const std::shared_ptr<AssetsDownloadManager> downloads_;
  const CanShowFunction canShow_;

  mutable std::mutex queueLock_;
  std::vector<std::shared_ptr<AdData>> queue_;
  std::int32_t currentAdIndex_ = 0;
  std::vector<std::size_t> notReadyElements_;
  // Set once any entry has been found ready; never cleared.
  bool isAnyAdReady_ = false;
};

}  // namespace Halvorn::CrossPromo
