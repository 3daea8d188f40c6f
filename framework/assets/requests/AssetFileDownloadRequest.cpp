/*
 * Runs one file download and turns its result into a cache entry. StartDownload wires the inner
 * download's events to this object, and the outcome arrives in OnSucceeded or OnFailed. Success
 * moves the file, writes the metadata and only then reports; a failure in either step goes through
 * FailSaving, which clears the entry and reports a save error. The state is final before the
 * events are raised, and the events come before the callbacks.
 */
#include "framework/assets/requests/AssetFileDownloadRequest.h"

#include "framework/assets/cache/AssetMetadata.h"
#include "framework/assets/cache/Cache.h"
#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Assets {

// The inner download is declared before relativeSavePath_ and so is built first: it copies the
// path before the parameter is moved into the member. Swapping the two declarations would hand it
// a moved-from string.
AssetFileDownloadRequest::AssetFileDownloadRequest(std::string url, std::string relativeSavePath, std::uint32_t version,
                                                   int timeout)
    : fileDownloadRequest_(std::make_unique<Web::FileDownloadRequest>(std::move(url), relativeSavePath,
                                                                      Cache::CacheTargetDirectory, timeout)),
      relativeSavePath_(std::move(relativeSavePath)),
      version_(version) {
  fileDownloadRequest_->SetDispatchEventsInMainThread(true);
  // A file may already stand at the base path, for example one whose content type gave no
  // extension, and a new download must be able to replace it.
  fileDownloadRequest_->SetOverwriteIfExists(true);
}

std::string AssetFileDownloadRequest::Error() const {
  // An error set by Fail wins, since the inner download may have succeeded when saving failed.
  if (error_) return *error_;
  return fileDownloadRequest_->Error().value_or("");
}

std::string AssetFileDownloadRequest::DestinationPath() const {
  // The base path until OnSucceeded appends the extension; empty when the path cannot be resolved.
  return Utility::FileUtility::GetGlobalPathToFile(relativeSavePath_, Cache::CacheTargetDirectory).value_or("");
}

void AssetFileDownloadRequest::StartDownload(ProgressCallback downloadProgressChangedTo,
                                             RequestCallback downloadSucceeded, RequestCallback downloadFailed) {
  // A request ended by Fail is done without ever having started, so both flags are checked. An
  // object serves one download only.
  if (isDone_) {
    Log::Error("The download process has already been finalized.");
    return;
  }
  if (downloadStarted_) {
    Log::Error("The download process has already been started");
    return;
  }
  downloadStarted_ = true;
  progressCallback_ = std::move(downloadProgressChangedTo);
  successCallback_ = std::move(downloadSucceeded);
  failureCallback_ = std::move(downloadFailed);
  // The handlers below capture a plain `this`; this reference keeps it valid until one of them
  // takes it over.
  self_ = shared_from_this();
  connections_ += fileDownloadRequest_->DownloadProgressChangedTo.Connect([this](float progress) {
    DownloadProgressChangedTo.Raise(progress);
    if (progressCallback_) progressCallback_(progress);
  });
  connections_ += fileDownloadRequest_->Succeded.Connect([this] { OnSucceeded(); });
  connections_ += fileDownloadRequest_->Failed.Connect([this] { OnFailed(); });
  fileDownloadRequest_->StartDownload();
}

void AssetFileDownloadRequest::Finalize(bool success) {
  isDone_ = true;
  isSuccessful_ = success;
  // Translates the inner code, for example 102 (target exists) to 100.
  statusCode_ = AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(fileDownloadRequest_->StatusCode());
}

void AssetFileDownloadRequest::Fail(int statusCode, std::string error) {
  isDone_ = true;
  isSuccessful_ = false;
  statusCode_ = statusCode;
  error_ = std::move(error);
}

void AssetFileDownloadRequest::OnSucceeded() {
  // Released when this handler returns: the request may be destroyed then, and not before.
  const auto keep = std::move(self_);
  const std::optional<std::string> contentType = fileDownloadRequest_->ResponseContentType();
  const std::string extension(ExtensionForContentType(contentType));
  const std::string base = relativeSavePath_;
  // Must be read before CreateFileMeta overwrites it, or the old extension would be lost. Going
  // from .png to .jpg, base + ".png" is deleted below once the metadata names ".jpg".
  const std::optional<AssetMetadata> previous = Cache::ReadEntryMeta(base);
  std::string error;
  if (!extension.empty() && !Cache::ReplaceFile(base, base + extension, error)) {
    Log::Error(error);
    FailSaving(error);
    return;
  }
  if (!Cache::CreateFileMeta(base, version_, contentType.value_or(""), extension, error)) {
    Log::ErrorFormat("Could not create meta file for asset '{0}' in version '{1}'. The file might be corrupted.", base,
                     version_);
    FailSaving(error);
    return;
  }
  // An earlier copy saved under another extension is no longer named by the metadata.
  if (previous && previous->fileExtension != extension && !previous->fileExtension.empty())
    Utility::FileUtility::DeleteFile(base + previous->fileExtension, Cache::CacheTargetDirectory);
  // Set before the events, because listeners read RelativeSavePath to load the file; up to here it
  // is the bare base, which FailSaving relies on.
  relativeSavePath_ = base + extension;
  Finalize(true);
  DownloadSucceeded.Raise(*this);
  if (successCallback_) successCallback_(*this);
}

void AssetFileDownloadRequest::FailSaving(std::string error) {
  // Takes the metadata and the file it names, then parent directories left empty.
  Cache::DeleteFile(relativeSavePath_, true);
  Fail(AssetsRequestStatusCode::ResourceSaveFailed, std::move(error));
  DownloadFailed.Raise(*this);
  if (failureCallback_) failureCallback_(*this);
}

void AssetFileDownloadRequest::OnFailed() {
  const auto keep = std::move(self_);
  // The file download wrote nothing in place (its data went to a temporary file, now gone), so a
  // copy cached before stays whole.
  Finalize(false);
  DownloadFailed.Raise(*this);
  if (failureCallback_) failureCallback_(*this);
}

}  // namespace Halvorn::Assets
