#pragma once
// One download of a URL into the asset cache at a base path (relative to the persistent data
// folder). On success the file moves to base + the extension its Content-Type gives (replacing a
// file there), and only then is its metadata written, atomically, at base + ".meta": an
// interrupted download leaves either the whole entry or "not cached", never metadata beside a
// partial file. A failed download leaves what was cached before untouched. Events come on the
// main thread; the request keeps itself alive from start until it is finalized.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/services/IAssetRequests.h"
#include "framework/core/web/FileDownloadRequest.h"

namespace Halvorn::Assets {

class AssetFileDownloadRequest final : public IAssetFileDownloadRequest,
                                       public std::enable_shared_from_this<AssetFileDownloadRequest> {
 public:
  // `timeout` in milliseconds without progress.
  AssetFileDownloadRequest(std::string url, std::string relativeSavePath, std::uint32_t version, int timeout);

  bool IsDone() const override { return isDone_; }
  bool IsSuccessful() const override { return isSuccessful_; }
  int StatusCode() const override { return statusCode_; }
  void SetStatusCode(int statusCode) override { statusCode_ = statusCode; }
  std::string Error() const override;
  std::string DestinationPath() const override;
  const std::string& FileUrl() const override { return fileDownloadRequest_->FileUrl(); }
  const std::string& RelativeSavePath() const { return relativeSavePath_; }
  std::uint32_t Version() const { return version_; }

  void StartDownload(ProgressCallback downloadProgressChangedTo, RequestCallback downloadSucceeded,
                     RequestCallback downloadFailed) override;
  void StartDownload() override { StartDownload({}, {}, {}); }
  void CancelDownload() override { fileDownloadRequest_->CancelDownload(); }

  // Done with the file download's status code (0 for a request that never downloaded).
  void Finalize(bool success);
  // Done without downloading, with this status and error.
  void Fail(int statusCode, std::string error);

  // Raised (on the main thread) when the download has succeeded or failed, before the callbacks.
  Engine::Event<AssetFileDownloadRequest, AssetFileDownloadRequest&> DownloadSucceeded;
  Engine::Event<AssetFileDownloadRequest, AssetFileDownloadRequest&> DownloadFailed;
  Engine::Event<AssetFileDownloadRequest, float> DownloadProgressChangedTo;

 private:
  void OnSucceeded();
  void OnFailed();
  void FailSaving(std::string error);

  std::unique_ptr<Web::FileDownloadRequest> fileDownloadRequest_;
  std::string relativeSavePath_;
  std::uint32_t version_;
  bool isDone_ = false;
  bool isSuccessful_ = false;
  int statusCode_ = 0;
  bool downloadStarted_ = false;
  std::optional<std::string> error_;  // set when the failure is not the file download's own
  RequestCallback successCallback_;
  RequestCallback failureCallback_;
  ProgressCallback progressCallback_;
  std::shared_ptr<AssetFileDownloadRequest> self_;  // held while the download runs
  Engine::ConnectionGroup connections_;
};

}  // namespace Halvorn::Assets
