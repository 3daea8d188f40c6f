/*
 * Runs one download from start to a single final result, using two threads. StartDownload checks
 * the destination and starts worker_, which runs Download; that starts request_, whose own thread
 * calls OnProgress and stores outcome_ under mutex_. The worker waits for the outcome while
 * counting quiet periods, then Settle moves the temporary file into place or deletes it. Succeed
 * and FailRequest record the final state before raising Succeded or Failed, followed by Executed.
 * After a delivery that may have destroyed the request, its members must not be touched unless
 * Deliver returned true.
 */
#include "framework/core/web/FileDownloadRequest.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <system_error>

#include "framework/core/files/FileUtility.h"
#include "framework/core/files/TemporaryPath.h"
#include "framework/core/logging/Log.h"
#include "framework/core/web/FileDownloaderStatusCode.h"
#include "framework/core/web/UrlText.h"

namespace Halvorn::Web {
namespace {

namespace fs = std::filesystem;

// Copied into a request when it is constructed, so a later change does not affect existing
// requests.
std::atomic<bool> dispatchToMainThreadByDefault{false};
constexpr auto kWatchPeriod = std::chrono::milliseconds(500);
// The same period as kWatchPeriod, as a plain number for dividing the time-out; change both
// together.
constexpr int kWatchPeriodMs = 500;

// A missing file is no error here, so this also fits failures that came before the client created
// the file.
void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

std::string AlreadyExistsMessage(const std::string& destination) {
  return "Destination target file (" + destination +
         ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.";
}

std::string IoFailureMessage(const std::string& detail) {
  return "Unhandled IO exception during file download.\n" + detail + " ";
}

}  // namespace

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeout)
    : fileUrl_(std::move(fileUrl)),
      destinationPath_(std::move(destinationPath)),
      dispatchEventsInMainThread_(dispatchToMainThreadByDefault.load()) {
  request_.SetTimeout(timeout);
}

// The address is copied, not moved: Resolve reads it too, and the order in which arguments are
// evaluated is unspecified, so a move could leave Resolve an emptied string.
FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath,
                                         Utility::TargetDirectory targetDirectory, int timeout)
    : FileDownloadRequest(fileUrl, Resolve(fileUrl, destinationPath, targetDirectory), timeout) {}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, Utility::TargetDirectory targetDirectory, int timeout)
    : FileDownloadRequest(fileUrl, Resolve(fileUrl, std::nullopt, targetDirectory), timeout) {}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, Destination destination, int timeout)
    : FileDownloadRequest(std::move(fileUrl), std::move(destination.path), timeout) {
  // Held back until StartDownload, so that handlers added after construction still receive the
  // failure through Failed.
  invalidReason_ = std::move(destination.invalidReason);
}

FileDownloadRequest::Destination FileDownloadRequest::Resolve(const std::string& fileUrl,
                                                              const std::optional<std::string>& relativePath,
                                                              Utility::TargetDirectory targetDirectory) {
  const std::optional<std::string> name = relativePath ? relativePath : FileNameFromUrl(fileUrl);
  if (!name) return {"", "No file name can be taken from the address " + fileUrl};
  std::optional<std::string> path;
  try {
    // An out_of_range leaves path empty and so becomes the reason below instead of escaping from
    // the constructor.
    path = Utility::FileUtility::GetGlobalPathToFile(*name, targetDirectory);
  } catch (const std::out_of_range&) {
  }
  if (!path) return {"", "The destination " + *name + " of " + fileUrl + " is outside its folder."};
  return {*path, std::nullopt};
}

FileDownloadRequest::~FileDownloadRequest() {
  request_.CancelAsync();
  if (!worker_.joinable()) return;
  // A handler running on the worker may destroy the request, and a thread cannot join itself. Once
  // detached, the worker learns from Deliver's false result to return without touching members.
  if (worker_.get_id() == std::this_thread::get_id())
    worker_.detach();
  else
    worker_.join();
}

bool FileDownloadRequest::DispatchEventsToMainThreadByDefault() { return dispatchToMainThreadByDefault.load(); }
void FileDownloadRequest::SetDispatchEventsToMainThreadByDefault(bool v) { dispatchToMainThreadByDefault.store(v); }

std::optional<std::string> FileDownloadRequest::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::optional<std::string> FileDownloadRequest::ResponseContentType() const {
  std::lock_guard lock(mutex_);
  return outcome_ ? outcome_->contentType : std::nullopt;
}

void FileDownloadRequest::StartDownload() {
  // The flag is not reset, so a start that fails in the checks below also uses up the request.
  if (started_.exchange(true)) {
    Log::Warning("The download of " + fileUrl_ + " was already started.");
    return;
  }
  if (invalidReason_) {
    FailRequest(*invalidReason_, FileDownloaderStatusCode::BadWebRequest);
    return;
  }
  std::error_code ec;
  if (!OverwriteIfExists() && fs::exists(destinationPath_, ec)) {
    FailRequest(AlreadyExistsMessage(destinationPath_), FileDownloaderStatusCode::FileAlreadyExist);
    return;
  }
  const fs::path parent = fs::path(destinationPath_).parent_path();
  if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);
  if (ec) {
    FailRequest(IoFailureMessage(ec.message()), FileDownloaderStatusCode::FileSaveFailed);
    return;
  }
  try {
    // A handler on the worker may destroy this request, whose destructor reads worker_: the worker
    // waits at the gate until the assignment below is complete.
    auto gate = std::make_shared<std::mutex>();
    std::unique_lock hold(*gate);
    worker_ = std::thread([this, gate] {
      { std::lock_guard wait(*gate); }
      Download();
    });
  } catch (const std::system_error& e) {
    FailRequest("Unhandled exception during file download.\n" + std::string(e.what()) + " ",
                FileDownloaderStatusCode::FileSaveFailed);
  }
}

void FileDownloadRequest::CancelDownload() {
  // Set before the client is cancelled: Download reads this flag after DownloadFileAsync has
  // cleared the client's own, so a cancel wiped by that clearing is still seen. The reverse order
  // could lose it.
  cancelRequested_.store(true);
  request_.CancelAsync();
}

void FileDownloadRequest::Download() {
  const std::string temporaryPath = Utility::TemporaryPathBeside(destinationPath_);
  try {
    periodsWithoutProgress_.store(0);
    const bool started = request_.DownloadFileAsync(
        fileUrl_, temporaryPath, [this](int percentage) { OnProgress(percentage); },
        [this](const CoreWebClient::Outcome& outcome) {
          // Notifying under the lock keeps the worker from settling, and a handler from destroying
          // the condition variable, before notify_all has returned.
          std::lock_guard lock(mutex_);
          outcome_ = outcome;
          outcomeArrived_.notify_all();
        });
    if (!started) {
      FailRequest("The download client is busy.", FileDownloaderStatusCode::UnknownError);
      return;
    }
    // The client clears its cancel flag when a transfer starts, so a cancel that came earlier is
    // passed on again.
    if (cancelRequested_.load()) request_.CancelAsync();
    // Inactivity watch: every progress report resets the count of quiet periods.
    const int quietPeriodsAllowed = Timeout() / kWatchPeriodMs;
    std::unique_lock lock(mutex_);
    // With 60000 ms, 120 quiet periods are allowed and the loop ends when the count reaches 121,
    // after about 60.5 seconds without progress. A time-out below 500 ms allows 0 and still waits
    // one period.
    while (!outcome_ && periodsWithoutProgress_.load() <= quietPeriodsAllowed) {
      if (outcomeArrived_.wait_for(lock, kWatchPeriod, [this] { return outcome_.has_value(); })) break;
      periodsWithoutProgress_.fetch_add(1);
    }
    if (!outcome_) {
      // Quiet for the whole time-out: the client's own outcome (a cancel) is not reported, but
      // it is awaited so that the temporary file is closed before it is deleted.
      request_.CancelAsync();
      outcomeArrived_.wait(lock, [this] { return outcome_.has_value(); });
      lock.unlock();
      RemoveQuietly(temporaryPath);
      FailRequest("Request timed out.", FileDownloaderStatusCode::Timeout);
      return;
    }
    // Copied so that the lock can be released before Settle: FailRequest takes the same mutex, and
    // handlers may call Error().
    const CoreWebClient::Outcome outcome = *outcome_;
    lock.unlock();
    Settle(outcome, temporaryPath);
  } catch (const std::exception& e) {
    // Reached, for instance, when the client cannot start its thread; an exception leaving the
    // worker's function would end the program.
    RemoveQuietly(temporaryPath);
    FailRequest("Unhandled exception during file download.\n" + std::string(e.what()) + " ",
                FileDownloaderStatusCode::FileSaveFailed);
  }
}

void FileDownloadRequest::Settle(const CoreWebClient::Outcome& outcome, const std::string& temporaryPath) {
  if (outcome.cancelled || outcome.timedOut || outcome.error) {
    RemoveQuietly(temporaryPath);
    if (outcome.cancelled) {
      FailRequest("Request has been cancelled.", FileDownloaderStatusCode::WebRequestCanceled);
    } else if (outcome.timedOut) {
      FailRequest("Request timed out.", FileDownloaderStatusCode::Timeout);
    } else if (outcome.fileError == ENOSPC || outcome.fileError == EDQUOT) {
      FailRequest("There is no space on the disk to download the file", FileDownloaderStatusCode::NoSpaceOnDisk);
    } else if (outcome.fileError != 0) {
      FailRequest(IoFailureMessage(*outcome.error), FileDownloaderStatusCode::FileSaveFailed);
    } else {
      // Without any response StatusCode() is 400, so a failed connection ends as BadWebRequest.
      FailRequest(*outcome.error, FileDownloaderStatusCode::AnalyzeHttpStatusCode(request_.StatusCode()));
    }
    return;
  }
  std::error_code ec;
  // Checked again because the file may have appeared, or the overwrite setting changed, during the
  // transfer.
  if (!OverwriteIfExists() && fs::exists(destinationPath_, ec)) {
    RemoveQuietly(temporaryPath);
    FailRequest(AlreadyExistsMessage(destinationPath_), FileDownloaderStatusCode::FileAlreadyExist);
    return;
  }
  // Replaces an existing destination. Up to here that file has not been touched, so the failures
  // above leave it as it was.
  fs::rename(temporaryPath, destinationPath_, ec);
  if (ec) {
    RemoveQuietly(temporaryPath);
    FailRequest(IoFailureMessage(ec.message()), FileDownloaderStatusCode::FileSaveFailed);
    return;
  }
  Succeed();
}

void FileDownloadRequest::OnProgress(int percentage) {
  periodsWithoutProgress_.store(0);
  const float progress = static_cast<float>(percentage) / 100.0f;
  downloadProgress_.store(progress);
  // Read once so that both events take the same route. When queued, DownloadProgressChanged
  // handlers that read DownloadProgress() see the newest value, while DownloadProgressChangedTo
  // carries the value of its own report.
  const bool toMain = DispatchEventsInMainThread();
  if (!dispatch_.Deliver(toMain, [this] { DownloadProgressChanged.Raise(); })) return;
  (void)dispatch_.Deliver(toMain, [this, progress] { DownloadProgressChangedTo.Raise(progress); });
}

void FileDownloadRequest::Succeed() {
  // Stored before completed_, so a thread that sees Completed() return true also reads the final
  // status.
  statusCode_.store(FileDownloaderStatusCode::Success);
  completed_.store(true);
  // A handler may destroy the request: nothing touches it after that.
  const bool toMain = DispatchEventsInMainThread();
  if (!dispatch_.Deliver(toMain, [this] { Succeded.Raise(); })) return;
  (void)dispatch_.Deliver(toMain, [this] { Executed.Raise(); });
}

void FileDownloadRequest::FailRequest(std::string errorMessage, int statusCode) {
  {
    // The lock ends with this block, since a Failed handler may call Error(), which takes the same
    // mutex.
    std::lock_guard lock(mutex_);
    error_ = std::move(errorMessage);
  }
  // A connection that breaks during a 200 response is mapped to Success by its HTTP status; a
  // failure must not carry that code, so it becomes UnknownError.
  statusCode_.store(statusCode == FileDownloaderStatusCode::Success ? FileDownloaderStatusCode::UnknownError
                                                                    : statusCode);
  completed_.store(true);
  const bool toMain = DispatchEventsInMainThread();
  if (!dispatch_.Deliver(toMain, [this] { Failed.Raise(); })) return;
  (void)dispatch_.Deliver(toMain, [this] { Executed.Raise(); });
}

}  // namespace Halvorn::Web
