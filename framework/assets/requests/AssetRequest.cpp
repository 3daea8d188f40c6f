/*
 * Ends asset requests, by a result or by a cancel, and passes progress on to listeners. Both ways
 * set the outcome, push progress to 1, mark the request done and idle, and call OnEnded last, so
 * Finished listeners see the final state.
 */
#include "framework/assets/requests/AssetRequest.h"

#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Assets {

void AssetRequest::Finish(bool success) {
  if (isDone_) return;
  // Released when this returns: the request may be destroyed then, not before.
  const auto keep = std::move(keepAlive_);
  if (success) {
    isSuccessful_ = true;
    Log::Info("Asset request has been completed.");
  } else {
    isSuccessful_ = false;
    // Set the error before Finish(false): with an empty one, a status set earlier is replaced by
    // UnknownError.
    if (error_.empty()) {
      statusCode_ = AssetsRequestStatusCode::UnknownError;
      error_ = "Unknown texture request error.";
      Log::Error("Asset request finished with an unknown error.");
    } else {
      Log::ErrorFormat("Asset request finished with an error: \"{0}\".", error_);
    }
  }
  SetProgress(1);
  isDone_ = true;
  state_ = AssetRequestState::Idle;
  OnEnded();
}

void AssetRequest::CancelDownload() {
  // Only the download phase can be cancelled; a request already in Loading runs on.
  if (state_ != AssetRequestState::Downloading || isDone_) {
    Log::Warning("Cannot cancel request which is currently not downloading file.");
    return;
  }
  const auto keep = std::move(keepAlive_);
  if (fileDownloadRequest_) fileDownloadRequest_->CancelDownload();
  isSuccessful_ = false;
  statusCode_ = AssetsRequestStatusCode::ClientClosedRequest;
  error_ = "Client closed the request.";
  SetProgress(1);
  isDone_ = true;
  state_ = AssetRequestState::Idle;
  OnEnded();
}

void TextureRequest::SetProgress(float progress) {
  // Stored first, so listeners reading Progress get the new value.
  AssetRequest::SetProgress(progress);
  ITextureRequest::Raise(ProgressUpdated, *this);
}

void BundleRequest::SetProgress(float progress) {
  AssetRequest::SetProgress(progress);
  IBundleRequest::Raise(ProgressUpdated, *this);
}

}  // namespace Halvorn::Assets
