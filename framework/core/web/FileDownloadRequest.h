#pragma once
// Downloads one file to a path on disk with progress, cancel, an inactivity time-out and the
// numeric outcomes of FileDownloaderStatusCode. The data goes to a temporary file beside the
// destination, which replaces the destination only once complete: a failed, cancelled or timed
// out download leaves no partial file and an existing file untouched. Events run on the worker
// and client threads, or through the main-thread queue. Not restartable. Destroying a request
// cancels it and waits for its threads.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Event.h"
#include "framework/core/files/TargetDirectory.h"
#include "framework/core/web/CoreWebClient.h"
#include "framework/core/web/EventDispatch.h"

namespace Halvorn::Web {

class FileDownloadRequest {
 public:
  // `timeout` in milliseconds without progress; below 1 keeps the default 60000.
  FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeout = 0);
  // The destination relative to one of the application's folders.
  FileDownloadRequest(std::string fileUrl, std::string destinationPath, Utility::TargetDirectory targetDirectory,
                      int timeout = 0);
  // The destination named after the last segment of the address's path, in the given folder. A
  // segment that is no safe file name (see FileNameFromUrl) makes the download fail on start.
  FileDownloadRequest(std::string fileUrl, Utility::TargetDirectory targetDirectory, int timeout = 0);
  ~FileDownloadRequest();
  FileDownloadRequest(const FileDownloadRequest&) = delete;
  FileDownloadRequest& operator=(const FileDownloadRequest&) = delete;

  const std::string& FileUrl() const { return fileUrl_; }
  // Empty when it could not be derived.
  const std::string& DestinationPath() const { return destinationPath_; }
  int Timeout() const { return request_.Timeout(); }

  bool OverwriteIfExists() const { return overwriteIfExists_.load(); }
  void SetOverwriteIfExists(bool v) { overwriteIfExists_.store(v); }
  bool AllowAutoRedirect() const { return request_.AllowAutoRedirect(); }
  void SetAllowAutoRedirect(bool v) { request_.SetAllowAutoRedirect(v); }
  bool DispatchEventsInMainThread() const { return dispatchEventsInMainThread_.load(); }
  void SetDispatchEventsInMainThread(bool v) { dispatchEventsInMainThread_.store(v); }
  static bool DispatchEventsToMainThreadByDefault();
  static void SetDispatchEventsToMainThreadByDefault(bool v);

  // 0 to 1, the last reported progress.
  float DownloadProgress() const { return downloadProgress_.load(); }
  bool Completed() const { return completed_.load(); }
  std::optional<std::string> Error() const;
  int StatusCode() const { return statusCode_.load(); }
  // The response's Content-Type header as received; nothing before a response or without one.
  std::optional<std::string> ResponseContentType() const;

  void StartDownload();
  // Also before the transfer has begun: the download then ends as cancelled.
  void CancelDownload();

  Engine::Event<FileDownloadRequest, float> DownloadProgressChangedTo;
  Engine::Event<FileDownloadRequest> DownloadProgressChanged;
  Engine::Event<FileDownloadRequest> Succeded;
  Engine::Event<FileDownloadRequest> Failed;
  Engine::Event<FileDownloadRequest> Executed;

 private:
  struct Destination {
    std::string path;
    std::optional<std::string> invalidReason;  // set when no path could be derived
  };
  static Destination Resolve(const std::string& fileUrl, const std::optional<std::string>& relativePath,
                             Utility::TargetDirectory targetDirectory);
  FileDownloadRequest(std::string fileUrl, Destination destination, int timeout);

  void Download();
  void Settle(const CoreWebClient::Outcome& outcome, const std::string& temporaryPath);
  void OnProgress(int percentage);
  void Succeed();
  void FailRequest(std::string errorMessage, int statusCode);

  std::string fileUrl_;
  std::string destinationPath_;
  std::optional<std::string> invalidReason_;
  CoreWebClient request_;
  std::atomic<bool> overwriteIfExists_{false};
  std::atomic<bool> dispatchEventsInMainThread_;
  std::atomic<float> downloadProgress_{0.0f};
  std::atomic<bool> started_{false};
  std::atomic<bool> completed_{false};
  std::atomic<bool> cancelRequested_{false};
  std::atomic<int> statusCode_{0};
  std::atomic<int> periodsWithoutProgress_{0};

  mutable std::mutex mutex_;  // guards error_ and outcome_
  std::condition_variable outcomeArrived_;
  std::optional<std::string> error_;
  std::optional<CoreWebClient::Outcome> outcome_;
  std::thread worker_;
  detail::EventDispatch dispatch_;
};

}  // namespace Halvorn::Web
