/*
 * Keeps one ad queue per placement for a format and answers availability and lookup questions from
 * them. New waterfall data hops to the main thread, is built into a fresh map, replaces the old
 * map under the lock, and only then starts downloads and marks the format available. The lock
 * guards the map and the flag, not the work done inside a queue.
 */
#include "framework/crosspromo/controllers/AdUnitControllerBase.h"

#include <stdexcept>
#include <utility>

#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/ads/AdUnitText.h"
#include "framework/crosspromo/service/CrossPromoService.h"

namespace Halvorn::CrossPromo {

bool AdUnitControllerBase::IsAvailable() const {
  std::lock_guard lock(queuesLock_);
  return isAvailable_;
}

// Returns a shared pointer, so a caller can go on using its queue after a newer waterfall has
// replaced the map.
std::shared_ptr<AdQueue> AdUnitControllerBase::GetQueue(const std::string& placement) const {
  std::lock_guard lock(queuesLock_);
  const auto found = placementQueues_.find(placement);
  return found == placementQueues_.end() ? nullptr : found->second;
}

std::shared_ptr<AdData> AdUnitControllerBase::GetNextReadyElement(const std::string& placement) {
  // IsAvailable and GetQueue each take the lock and release it again. The mutex is not recursive,
  // so neither may be called with it held.
  if (!IsAvailable()) return nullptr;
  const auto queue = GetQueue(placement);
  return queue ? queue->GetNextReadyQueueElement(RequireHostContent(), true) : nullptr;
}

bool AdUnitControllerBase::IsAdAvailableForPlacement(const std::string& placement) {
  return GetNextReadyElement(placement) != nullptr;
}

void AdUnitControllerBase::AdvanceQueue(const std::string& placement) {
  if (placement.empty()) {
    Exceptions::Throw(std::invalid_argument("Value cannot be null. (Parameter 'placement')"));
    return;
  }
  if (const auto queue = GetQueue(placement)) queue->Advance();
}

void AdUnitControllerBase::SetWaterfallsData(std::vector<WaterfallEntry> entries) {
  // Every queue and map change happens on the main thread, whatever thread the source is on.
  std::weak_ptr<AdUnitControllerBase> weak = weak_from_this();
  // The task holds a weak reference, so a controller destroyed before the task runs is skipped,
  // not kept alive.
  Utility::ThreadUtility::ExecuteOnMainThread([weak, entries = std::move(entries)] {
    if (const auto self = weak.lock()) self->ApplyWaterfallsData(entries);
  });
}

void AdUnitControllerBase::ApplyWaterfallsData(const std::vector<WaterfallEntry>& entries) {
  const std::string format = AdUnitText(SupportedAdUnit());
  const AdUnitConfiguration* configuration = service_.GetAdUnitConfiguration(SupportedAdUnit());
  // Checked when the data is applied, not when it is handed in, because the service may stop in
  // between.
  if (!service_.IsInitialized() || !configuration) {
    Log::WarningFormat("[CP] Dropped waterfalls for {0}: the cross-promotion service is not running.", format);
    return;
  }
  Log::InfoFormat("[CP] Received waterfalls for {0}. Entries: {1}", format, entries.size());
  std::map<std::string, std::shared_ptr<AdQueue>> queues;
  for (const WaterfallEntry& entry : entries) {
    // Indexing creates a null slot for a new placement, filled just below. Entries for A, B, A
    // make two queues: A receives the first and third entry, B the second.
    auto& queue = queues[entry.targetPlacement];
    if (!queue) {
      // The local reference lets the filter capture the service and not this controller, so a
      // queue that outlives the controller can still use it while the service exists.
      CrossPromoService& service = service_;
      queue = std::make_shared<AdQueue>(entry.targetPlacement, service.AssetsDownloadManager(),
                                        [&service](const AdData& element) {
                                          AdFilterArgs args;
                                          args.bundleId = args.numericId = element.internalIdentifier;
                                          args.name = element.name;
                                          return service.CanShowAd(args);
                                        });
    }
    queue->Add(std::make_shared<AdData>(entry));
  }
  {
    std::lock_guard lock(queuesLock_);
    placementQueues_ = queues;
  }
  Log::InfoFormat("[CP] Finished setting waterfalls data for {0}", format);
  // Walks the local map with the lock released, so downloading neither blocks other threads'
  // lookups nor deadlocks if it leads back into this class.
  for (const auto& [placement, queue] : queues) queue->StartDownloadingAssets(configuration->adsDownloadedInAdvance);
  std::lock_guard lock(queuesLock_);
  // Nothing here resets the flag, so a later empty waterfall leaves the format available with no
  // placements.
  isAvailable_ = true;
}

}  // namespace Halvorn::CrossPromo
