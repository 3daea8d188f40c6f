/*
 * Writes whole files, either on the calling thread or on a detached worker thread. Both ways
 * refuse StreamingAssets, resolve the path on the calling thread and end in WriteBytes; the text
 * variants only turn their text into bytes first. The asynchronous way moves everything it needs
 * into a shared AsyncWrite job, and its result, refusals included, goes back through
 * ThreadUtility::ExecuteOnMainThread.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/core/Diagnostics.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/files/FileUtilityPaths.h"
#include "framework/core/logging/Log.h"
#include "framework/core/threads/ThreadUtility.h"

namespace Halvorn::Utility {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWriteToStreamingAssets = "You can't write to Streaming assets in runtime!";

// Always returns false, so that a failing step can log and return in one statement. The number is
// an errno value.
bool ReportWriteFailure(std::string_view relativePath, int errorNumber) {
  const bool denied = errorNumber == EACCES || errorNumber == EPERM;
  const std::string reason = std::strerror(errorNumber);
  if (denied) {
    Log::ErrorFormat("Unauthorized access exception while writing file {0}.\n{1}", relativePath, reason);
  } else {
    Log::ErrorFormat("Error while writing file {0}.\n{1}", relativePath, reason);
  }
  return false;
}

// Replaces the file's content, creating its missing parent folders. Runs on any thread.
bool WriteBytes(const fs::path& path, std::span<const std::uint8_t> data, std::string_view relativePath) {
  if (path.has_parent_path()) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return ReportWriteFailure(relativePath, error.value());
  }
  // O_TRUNC empties an existing file first, so shorter content leaves no old tail behind. With
  // empty data the loop below is skipped and an empty file remains.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return ReportWriteFailure(relativePath, errno);
  std::size_t written = 0;
  while (written < data.size()) {
    // A write may take fewer bytes than offered: if 4096 of 10000 are taken, the next turn offers
    // the 5904 left. A call interrupted by a signal before it wrote anything is simply repeated.
    const ssize_t count = ::write(file, data.data() + written, data.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      const int failure = errno;
      ::close(file);
      return ReportWriteFailure(relativePath, failure);
    }
    written += static_cast<std::size_t>(count);
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (::close(file) != 0) return ReportWriteFailure(relativePath, errno);
  return true;
}

// A view without a copy; it must not outlive the text.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void CallBackOnMainThread(const FileUtility::WriteCallback& callback, bool succeeded) {
  if (callback) ThreadUtility::ExecuteOnMainThread([callback, succeeded] { callback(succeeded); });
}

// What the worker needs, owned by the job, because the caller's relativePath view may be gone
// before the thread runs.
struct AsyncWrite {
  fs::path path;
  FileUtility::Bytes data;
  std::string relativePath;
  FileUtility::WriteCallback callback;
};

void RunAsyncWrite(const std::shared_ptr<AsyncWrite>& job) {
  bool succeeded = false;
  // An exception that left the thread's function would end the process; here it is reported and
  // the callback still gets false.
  try {
    succeeded = WriteBytes(job->path, job->data, job->relativePath);
  } catch (...) {
    Engine::Diagnostics::ReportCurrentException("the asynchronous write of " + job->relativePath);
  }
  CallBackOnMainThread(job->callback, succeeded);
}

}  // namespace

bool FileUtility::WriteBinaryFile(std::string_view relativePath, std::span<const std::uint8_t> data,
                                  TargetDirectory targetDirectory) {
  if (targetDirectory == TargetDirectory::StreamingAssets) {
    Log::Error(kWriteToStreamingAssets);
    return false;
  }
  const auto path = ResolveFilePath(relativePath, targetDirectory);
  return path && WriteBytes(*path, data, relativePath);
}

bool FileUtility::WriteTextFile(std::string_view relativePath, std::string_view data, TargetDirectory targetDirectory) {
  return WriteBinaryFile(relativePath, AsBytes(data), targetDirectory);
}

void FileUtility::WriteBinaryFileAsync(std::string_view relativePath, Bytes data, TargetDirectory targetDirectory,
                                       WriteCallback callback) {
  if (targetDirectory == TargetDirectory::StreamingAssets) {
    Log::Error(kWriteToStreamingAssets);
    CallBackOnMainThread(callback, false);
    return;
  }
  auto path = ResolveFilePath(relativePath, targetDirectory);
  if (!path) {
    CallBackOnMainThread(callback, false);
    return;
  }
  auto job = std::make_shared<AsyncWrite>(
      AsyncWrite{std::move(*path), std::move(data), std::string(relativePath), std::move(callback)});
  try {
    // The thread gets its own reference to the job, so when it cannot be started the job is still
    // here to supply the path for the log and the callback.
    std::thread([job] { RunAsyncWrite(job); }).detach();
  } catch (const std::system_error& error) {
    Log::Error("Cannot start the asynchronous write of " + job->relativePath + ".\n" + error.what());
    CallBackOnMainThread(job->callback, false);
  }
}

void FileUtility::WriteTextFileAsync(std::string_view relativePath, std::string data, TargetDirectory targetDirectory,
                                     WriteCallback callback) {
  const auto bytes = AsBytes(data);
  WriteBinaryFileAsync(relativePath, Bytes(bytes.begin(), bytes.end()), targetDirectory, std::move(callback));
}

}  // namespace Halvorn::Utility
