/*
 * Picks the next ad of a placement whose creatives are on the device and asks the download manager
 * for those still missing. Searches read readiness from the shared AdData, which the manager fills
 * in, so a finished download shows up at the next search without any call to the queue. The
 * private helpers expect queueLock_ to be held by their caller.
 */
#include "framework/crosspromo/queue/AdQueue.h"

#include <algorithm>
#include <utility>

#include "framework/core/logging/Log.h"
#include "framework/crosspromo/downloads/AssetsDownloadManager.h"

namespace Halvorn::CrossPromo {

AdQueue::AdQueue(std::string placementId, std::shared_ptr<AssetsDownloadManager> downloads, CanShowFunction canShow)
    : placementId_(std::move(placementId)), downloads_(std::move(downloads)), canShow_(std::move(canShow)) {}

void AdQueue::Add(std::shared_ptr<AdData> element) {
  std::lock_guard lock(queueLock_);
  queue_.push_back(std::move(element));
}

std::size_t AdQueue::Count() const {
  std::lock_guard lock(queueLock_);
  return queue_.size();
}

std::int32_t AdQueue::CurrentAdIndex() const {
  std::lock_guard lock(queueLock_);
  return currentAdIndex_;
}

void AdQueue::Advance() {
  std::lock_guard lock(queueLock_);
  ++currentAdIndex_;
  QueueNextAdForDownload();
}

void AdQueue::StartDownloadingAssets(std::int32_t adsDownloadedInAdvance) {
  Log::InfoFormat("[CP] Starting assets prewarm for placement {0}", placementId_);
  std::lock_guard lock(queueLock_);
  // Negative counts become 0 before the cast, which would otherwise make them huge. With 3
  // entries, 5 gives 3 steps and -1 gives none.
  const auto steps =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(adsDownloadedInAdvance, 0)), queue_.size());
  for (std::size_t i = 0; i < steps; ++i) QueueNextAdForDownload();
}

bool AdQueue::IsNextAdAvailable(bool requireHostContent, bool requireAssetContent) {
  return GetNextReadyQueueElement(requireHostContent, requireAssetContent) != nullptr;
}

std::shared_ptr<AdData> AdQueue::GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent) {
  const Requirements required{requireHostContent, requireAssetContent};
  std::lock_guard lock(queueLock_);
  // Until one entry has been found ready, a failed search returns here without moving the position
  // or recording anything. Passing this point also proves the list is not empty, so the modulo
  // below never divides by zero.
  if (!isAnyAdReady_) {
    for (std::size_t index = 0; index < queue_.size() && !isAnyAdReady_; ++index)
      isAnyAdReady_ = IsAdReadyAtIndex(index, false, required);
    if (!isAnyAdReady_) return nullptr;
  }
  const auto length = static_cast<std::int32_t>(queue_.size());
  // Advance leaves the index unwrapped: with 3 entries it goes from 2 to 3, and becomes 0 here.
  if (currentAdIndex_ >= length) currentAdIndex_ = 0;

  // Positions passed over earlier come first once ready; the position does not move for them.
  for (auto recorded = notReadyElements_.begin(); recorded != notReadyElements_.end(); ++recorded) {
    if (!IsAdReadyAtIndex(*recorded, false, required)) continue;
    // Copied before the erase, which invalidates the iterator.
    auto element = queue_[*recorded];
    notReadyElements_.erase(recorded);
    return element;
  }
  for (std::int32_t step = 0; step < length; ++step) {
    const auto index = static_cast<std::size_t>(currentAdIndex_);
    // A hit leaves the position in place, so repeated searches can return the same ad until
    // Advance. Recorded positions were already tested above and are skipped.
    if (!IsRecordedNotReady(index) && IsAdReadyAtIndex(index, true, required)) return queue_[index];
    currentAdIndex_ = (currentAdIndex_ + 1) % length;
  }
  return nullptr;
}

bool AdQueue::IsAdReadyAtIndex(std::size_t index, bool addToNotReady, Requirements required) {
  const AdData& element = *queue_[index];
  if ((required.host && element.remoteHostAssetUrl.empty()) ||
      (required.content && element.remoteContentAssetUrl.empty()))
    return false;
  if (!CanShow(element)) return false;
  if (element.ContentAssetReady() && element.HostAssetReady()) return true;
  // Only a missing creative is recorded. An entry that lacks a required address or is filtered out
  // is simply tested again on a later pass.
  if (addToNotReady) notReadyElements_.push_back(index);
  return false;
}

bool AdQueue::IsRecordedNotReady(std::size_t index) const {
  return std::find(notReadyElements_.begin(), notReadyElements_.end(), index) != notReadyElements_.end();
}

void AdQueue::QueueNextAdForDownload() {
  // Starts at the front of the list, not at currentAdIndex_. One call hands over at most one
  // entry's creatives, and an entry whose missing creatives are all waiting in line is passed
  // over.
  for (const auto& element : queue_) {
    const bool contentMissing = !element->ContentAssetReady();
    const bool hostMissing = !element->HostAssetReady();
    if (!contentMissing && !hostMissing) continue;
    if (!CanShow(*element)) continue;
    // A creative that failed a moment ago is not asked for again yet; the next entry is.
    if ((contentMissing && downloads_->FailedRecently(element->remoteContentAssetUrl)) ||
        (hostMissing && downloads_->FailedRecently(element->remoteHostAssetUrl)))
      continue;
    bool handedOver = false;
    if (contentMissing && !downloads_->IsQueued(element->remoteContentAssetUrl)) {
      downloads_->QueueAssetDownload(element->remoteContentAssetUrl, true, element, PrefetchPriority);
      handedOver = true;
    }
    if (hostMissing && !downloads_->IsQueued(element->remoteHostAssetUrl)) {
      downloads_->QueueAssetDownload(element->remoteHostAssetUrl, false, element, PrefetchPriority);
      return;
    }
    if (handedOver) return;
  }
}

// Without a filter function no entry may be shown.
bool AdQueue::CanShow(const AdData& element) const { return canShow_ && canShow_(element); }

}  // namespace Halvorn::CrossPromo
