#pragma once
// The base of the asset requests: state, outcome and progress, the file download it goes
// through (if any), finishing and cancelling. A request is finished once: a later Finish (a
// download's late failure after a cancel, a load after shutdown) is ignored, so its status and
// its single Finished stay. While its work runs it keeps itself alive, so a caller may drop it.
// Main thread only.

#include <memory>
#include <string>

#include "framework/core/services/IAssetRequests.h"

namespace Halvorn::Assets {

class AssetRequest : public virtual IAssetRequest, public std::enable_shared_from_this<AssetRequest> {
 public:
  ~AssetRequest() override = default;
  // A request that only follows a download.
  static std::shared_ptr<AssetRequest> Create() { return std::shared_ptr<AssetRequest>(new AssetRequest()); }

  const std::shared_ptr<IAssetFileDownloadRequest>& FileDownloadRequest() const { return fileDownloadRequest_; }
  void SetFileDownloadRequest(std::shared_ptr<IAssetFileDownloadRequest> request) {
    fileDownloadRequest_ = std::move(request);
  }
  AssetRequestState State() const override { return state_; }
  void SetState(AssetRequestState state) { state_ = state; }
  bool IsDone() const override { return isDone_; }
  bool IsSuccessful() const override { return isSuccessful_; }
  const std::string& Error() const override { return error_; }
  void SetError(std::string error) override { error_ = std::move(error); }
  int StatusCode() const override { return statusCode_; }
  void SetStatusCode(int statusCode) override { statusCode_ = statusCode; }
  float Progress() const override { return progress_; }
  virtual void SetProgress(float progress) { progress_ = progress; }

  // Ends the request (logging how); ignored once done.
  virtual void Finish(bool success);
  void CancelDownload() override;

  // Held until the request is done.
  void KeepAliveUntilDone() { keepAlive_ = shared_from_this(); }

 protected:
  AssetRequest() = default;
  // Called once when the request has ended, also by a cancel.
  virtual void OnEnded() {}

 private:
  std::shared_ptr<IAssetFileDownloadRequest> fileDownloadRequest_;
  AssetRequestState state_ = AssetRequestState::Idle;
  bool isDone_ = false;
  bool isSuccessful_ = false;
  std::string error_;
  int statusCode_ = 0;
  float progress_ = 0;
  std::shared_ptr<AssetRequest> keepAlive_;
};

class TextureRequest final : public AssetRequest, public ITextureRequest {
 public:
  static std::shared_ptr<TextureRequest> Create() { return std::shared_ptr<TextureRequest>(new TextureRequest()); }
  const std::shared_ptr<Engine::Texture2D>& LoadedTexture() const override { return texture_; }
  void SetLoadedTexture(std::shared_ptr<Engine::Texture2D> texture) override { texture_ = std::move(texture); }
  void SetProgress(float progress) override;

 private:
  TextureRequest() = default;
  void OnEnded() override { ITextureRequest::Raise(Finished, *this); }
  std::shared_ptr<Engine::Texture2D> texture_;
};

class BundleRequest final : public AssetRequest, public IBundleRequest {
 public:
  static std::shared_ptr<BundleRequest> Create() { return std::shared_ptr<BundleRequest>(new BundleRequest()); }
  const std::shared_ptr<Engine::AssetBundle>& Bundle() const override { return bundle_; }
  void SetBundle(std::shared_ptr<Engine::AssetBundle> bundle) override { bundle_ = std::move(bundle); }
  void SetProgress(float progress) override;

 private:
  BundleRequest() = default;
  void OnEnded() override { IBundleRequest::Raise(Finished, *this); }
  std::shared_ptr<Engine::AssetBundle> bundle_;
};

}  // namespace Halvorn::Assets
