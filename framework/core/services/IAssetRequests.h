#pragma once
// The requests of the assets service (Core::Assets()): a file download into the asset cache, and
// asset requests that deliver a texture or a bundle, possibly through such a download. Every
// request is finished exactly once; completion is reported through its callbacks or its Finished
// event on the main thread, never thrown. Implemented in framework/assets.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace Engine {
class AssetBundle;
class Texture2D;
}  // namespace Engine

namespace Halvorn::Assets {

enum class AssetRequestState { Idle = 0, Downloading = 1, Loading = 2 };

class IAssetRequest {
 public:
  virtual ~IAssetRequest() = default;
  virtual AssetRequestState State() const = 0;
  virtual bool IsDone() const = 0;
  virtual bool IsSuccessful() const = 0;
  virtual const std::string& Error() const = 0;
  virtual void SetError(std::string error) = 0;
  // One of AssetsRequestStatusCode.
  virtual int StatusCode() const = 0;
  virtual void SetStatusCode(int statusCode) = 0;
  // 0 to 1.
  virtual float Progress() const = 0;
  // Only a request that is downloading can be cancelled: it ends at once with status 499.
  virtual void CancelDownload() = 0;
};

class IBundleRequest : public virtual IAssetRequest, public Engine::EventSource<IBundleRequest> {
 public:
  virtual const std::shared_ptr<Engine::AssetBundle>& Bundle() const = 0;
  virtual void SetBundle(std::shared_ptr<Engine::AssetBundle> bundle) = 0;
  Engine::Event<IBundleRequest, IBundleRequest&> ProgressUpdated;
  Engine::Event<IBundleRequest, IBundleRequest&> Finished;
};

class ITextureRequest : public virtual IAssetRequest, public Engine::EventSource<ITextureRequest> {
 public:
  virtual const std::shared_ptr<Engine::Texture2D>& LoadedTexture() const = 0;
  virtual void SetLoadedTexture(std::shared_ptr<Engine::Texture2D> texture) = 0;
  Engine::Event<ITextureRequest, ITextureRequest&> ProgressUpdated;
  Engine::Event<ITextureRequest, ITextureRequest&> Finished;
};

class IAssetFileDownloadRequest {
 public:
  using ProgressCallback = std::function<void(float)>;
  // May receive a request that is already done; every callback may be empty.
  using RequestCallback = std::function<void(IAssetFileDownloadRequest&)>;

  virtual ~IAssetFileDownloadRequest() = default;
  virtual bool IsDone() const = 0;
  virtual bool IsSuccessful() const = 0;
  virtual int StatusCode() const = 0;
  virtual void SetStatusCode(int statusCode) = 0;
  virtual std::string Error() const = 0;
  // Absolute; after success it carries the file's extension.
  virtual std::string DestinationPath() const = 0;
  virtual const std::string& FileUrl() const = 0;
  virtual void StartDownload(ProgressCallback downloadProgressChangedTo, RequestCallback downloadSucceeded,
                             RequestCallback downloadFailed) = 0;
  virtual void StartDownload() = 0;
  virtual void CancelDownload() = 0;
};

}  // namespace Halvorn::Assets
