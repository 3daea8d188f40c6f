#pragma once
// Fetches the creatives of the ad queues through the assets service's temporary resources
// (version 1). Requests for one address are merged, so an address is downloaded once however many
// ads share it; at most MaximumActiveDownloads run at once, the most urgent (lowest priority) first,
// equal priorities in the order they came. A creative that arrives is given to every ad waiting
// for it, and to later ones at once.
//
// A request whose download failed, or that StopAllDownloads took out of the waiting line, is
// forgotten, so that a later prefetch asks again; FailedRecently tells the queues to pass over a
// creative that failed less than FailurePassOverSeconds ago (on the real-time clock). Only http
// and https addresses are downloaded; any other counts as a failed download.
//
// Safe from any thread: one lock guards the table, the waiting line and the counter; downloads
// are started on the main thread and report there. A queue's lock may be held while this lock is
// taken, never the reverse: nothing here calls back into a queue.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/crosspromo/downloads/AssetRequest.h"
#include "framework/crosspromo/downloads/StablePriorityQueue.h"

namespace Halvorn::Assets {
class IAssetFileDownloadRequest;
}

namespace Halvorn::CrossPromo {

class AssetsDownloadManager : public std::enable_shared_from_this<AssetsDownloadManager> {
 public:
  static constexpr std::uint32_t ResourceVersion = 1;
  static constexpr double FailurePassOverSeconds = 30.0;

  // Registers that `element` needs the creative at `remoteUrl` as its content (else as its host),
  // with `priority` (lower is more urgent), and starts what the cap allows.
  void QueueAssetDownload(const std::string& remoteUrl, bool isContent, const std::shared_ptr<AdData>& element,
                          int priority);
  // Whether a request for the address waits in the line (running and finished ones do not).
  bool IsQueued(const std::string& assetUrl) const;
  // Whether the address's last download failed less than FailurePassOverSeconds ago.
  bool FailedRecently(const std::string& assetUrl) const;
  // Empties the waiting line; running downloads go on and still deliver.
  void StopAllDownloads();

  std::int32_t MaximumActiveDownloads() const;
  void SetMaximumActiveDownloads(std::int32_t maximum);
  std::int32_t ActiveDownloads() const;

 private:
  using Request = std::shared_ptr<Downloads::AssetRequest>;

  // Starts the most urgent waiting request when a slot is free; at most one per call.
  void ProcessNextQueueElement();
  void StartDownload(const std::string& remoteUrl);
  void OnContentAssetDownloadSucceeded(const std::string& fileUrl, const std::string& destinationPath);
  void OnContentAssetDownloadFailed(const std::string& fileUrl);

  mutable std::mutex requestLock_;
  std::map<std::string, Request> requests_;
  Downloads::StablePriorityQueue<Request> queue_;
  std::map<std::string, double> failedAt_;
  std::int32_t activeDownloads_ = 0;
  std::int32_t maximumActiveDownloads_ = 3;
};

}  // namespace Halvorn::CrossPromo
