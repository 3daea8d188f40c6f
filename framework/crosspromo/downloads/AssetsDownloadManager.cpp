/*
 * Merges requests for creative addresses, downloads them under a cap and hands each local path to
 * the waiting ads. QueueAssetDownload files a request, ProcessNextQueueElement claims a slot for
 * the most urgent one, and StartDownload passes it to the assets service on the main thread.
 * Either result callback gives the slot back and calls ProcessNextQueueElement again, so a
 * finished download pulls in the next. A request that succeeded stays in requests_ with its path,
 * while a failed one leaves only its time in failedAt_.
 */
#include "framework/crosspromo/downloads/AssetsDownloadManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/time/Time.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {

namespace {

void GivePath(const Downloads::AssetRequest::Element& element, const std::string& path) {
  // The element's own flag decides, not the request's isContent: one address may be the host
  // creative of one ad and the content of another.
  if (element.asContent)
    element.ad->SetLocalContentAssetUrl(path);
  else
    element.ad->SetLocalHostAssetUrl(path);
}

}  // namespace

void AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               const std::shared_ptr<AdData>& element, int priority) {
  {
    std::lock_guard lock(requestLock_);
    if (const auto found = requests_.find(remoteUrl); found != requests_.end()) {
      const Request& request = found->second;
      request->elements.push_back({element, isContent});
      if (!request->localUrl.empty()) {
        GivePath(request->elements.back(), request->localUrl);
      } else if (const auto current = queue_.GetPriority(request)) {
        // Each further ask makes a waiting address more urgent: at 2 and asked again with 2 it
        // goes to 1, then to 0.5. A running request has no priority in the queue and only gains
        // the element.
        queue_.UpdatePriority(request, std::min(*current * 0.5, priority * 0.5));
      }
    } else {
      auto request = std::make_shared<Downloads::AssetRequest>();
      request->remoteUrl = remoteUrl;
      request->isContent = isContent;
      request->elements.push_back({element, isContent});
      requests_.emplace(remoteUrl, request);
      queue_.Enqueue(request, static_cast<double>(priority));
    }
  }
  // Called once the block has released requestLock_, since the callee locks it again and
  // std::mutex is not recursive.
  ProcessNextQueueElement();
}

bool AssetsDownloadManager::IsQueued(const std::string& assetUrl) const {
  std::lock_guard lock(requestLock_);
  const auto found = requests_.find(assetUrl);
  return found != requests_.end() && queue_.Contains(found->second);
}

bool AssetsDownloadManager::FailedRecently(const std::string& assetUrl) const {
  std::lock_guard lock(requestLock_);
  const auto found = failedAt_.find(assetUrl);
  return found != failedAt_.end() && Engine::Time::RealtimeSinceStartup() - found->second < FailurePassOverSeconds;
}

void AssetsDownloadManager::StopAllDownloads() {
  std::lock_guard lock(requestLock_);
  // Forgotten, so that a later prefetch asks for them again.
  for (const Request& request : queue_.Items()) requests_.erase(request->remoteUrl);
  // Cleared last, because the queue is what tells the waiting requests from the running and
  // finished ones, whose table entries must stay.
  queue_.Clear();
}

std::int32_t AssetsDownloadManager::MaximumActiveDownloads() const {
  std::lock_guard lock(requestLock_);
  return maximumActiveDownloads_;
}

void AssetsDownloadManager::SetMaximumActiveDownloads(std::int32_t maximum) {
  std::lock_guard lock(requestLock_);
  // Takes effect at the next claim. Lowered from 3 to 1 with three running, it stops none of them,
  // and nothing new starts until the count has fallen to 0.
  maximumActiveDownloads_ = maximum;
}

std::int32_t AssetsDownloadManager::ActiveDownloads() const {
  std::lock_guard lock(requestLock_);
  return activeDownloads_;
}

void AssetsDownloadManager::ProcessNextQueueElement() {
  std::string url;
  {
    std::lock_guard lock(requestLock_);
    if (activeDownloads_ >= maximumActiveDownloads_ || queue_.Empty()) return;
    // Counted under the lock that checked the cap, before the main thread starts the download, so
    // two threads cannot both claim the last slot.
    ++activeDownloads_;
    const Request request = *queue_.Dequeue();
    request->isBeingDownloaded = true;
    url = request->remoteUrl;
  }
  // The assets service is reached on the main thread only; it may answer before it returns, so
  // the lock is not held.
  std::weak_ptr<AssetsDownloadManager> weak = weak_from_this();
  Utility::ThreadUtility::ExecuteOnMainThread([weak, url] {
    if (const auto self = weak.lock()) self->StartDownload(url);
  });
}

void AssetsDownloadManager::StartDownload(const std::string& remoteUrl) {
  const auto assets = Core::GetService<Assets::IAssetsService>();
  if (!ParseWebAddress(remoteUrl))
    Log::ErrorFormat("[CP] Refused creative address {0}: only http and https addresses are downloaded.", remoteUrl);
  if (!assets || !ParseWebAddress(remoteUrl)) {
    // The slot was already claimed, so a refusal takes the failure path too; a plain return would
    // keep the slot occupied for good.
    OnContentAssetDownloadFailed(remoteUrl);
    return;
  }
  std::weak_ptr<AssetsDownloadManager> weak = weak_from_this();
  assets->DownloadTemporaryResource(
      remoteUrl, ResourceVersion, nullptr,
      [weak](Assets::IAssetFileDownloadRequest& request) {
        if (const auto self = weak.lock())
          self->OnContentAssetDownloadSucceeded(request.FileUrl(), request.DestinationPath());
      },
      [weak, remoteUrl](Assets::IAssetFileDownloadRequest&) {
        if (const auto self = weak.lock()) self->OnContentAssetDownloadFailed(remoteUrl);
      });
}

void AssetsDownloadManager::OnContentAssetDownloadSucceeded(const std::string& fileUrl,
                                                            const std::string& destinationPath) {
  Log::InfoFormat("[CP] Received asset {0} {1}", fileUrl, destinationPath);
  {
    std::lock_guard lock(requestLock_);
    --activeDownloads_;
    failedAt_.erase(fileUrl);
    if (const auto found = requests_.find(fileUrl); found != requests_.end()) {
      // Stored under the same lock as the hand-out: an ad queued at that moment is either among
      // the elements already or finds localUrl set.
      found->second->localUrl = destinationPath;
      for (const auto& element : found->second->elements) GivePath(element, destinationPath);
    } else {
      Log::WarningFormat("[CP] Could not find matching request for url {0}", fileUrl);
    }
  }
  ProcessNextQueueElement();
}

void AssetsDownloadManager::OnContentAssetDownloadFailed(const std::string& fileUrl) {
  Log::ErrorFormat("[CP] Could not download asset {0}", fileUrl);
  {
    std::lock_guard lock(requestLock_);
    --activeDownloads_;
    // Forgotten, so that a later prefetch tries again once the pass-over has run out.
    requests_.erase(fileUrl);
    failedAt_[fileUrl] = Engine::Time::RealtimeSinceStartup();
  }
  ProcessNextQueueElement();
}

}  // namespace Halvorn::CrossPromo
