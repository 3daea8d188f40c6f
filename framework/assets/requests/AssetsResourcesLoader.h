#pragma once
// Loads cached or shipped files into asset requests and chains download and load. A texture is
// decoded at once (PNG or JPEG through the engine's image kind); a bundle loads as a routine on
// the scene host, one entry per frame, and a framework that stops meanwhile finishes it with 499.
// Serving a cached file marks its access time. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/assets/requests/AssetFileDownloadRequest.h"
#include "framework/assets/requests/AssetRequest.h"
#include "framework/core/files/TargetDirectory.h"

namespace Halvorn::Assets {

class AssetsResourcesLoader {
 public:
  static void DownloadFromRemote(IAssetFileDownloadRequest& request,
                                 IAssetFileDownloadRequest::ProgressCallback downloadProgressChangedTo = {},
                                 IAssetFileDownloadRequest::RequestCallback downloadSucceeded = {},
                                 IAssetFileDownloadRequest::RequestCallback downloadFailed = {});
  // A request of another kind than texture or bundle is an argument error ("Unsupported
  // AssetRequest type: ...") and stays idle.
  static void LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request, const std::string& relativePath,
                                   Utility::TargetDirectory targetDirectory);
  // Downloads into the cache at `relativeSavePath`, then loads the file the download produced.
  // `downloadEnded`, when given, runs once the download has ended either way, before the load.
  static void DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                const std::string& relativeSavePath, const std::string& url,
                                                std::uint32_t version, int timeout,
                                                std::function<void()> downloadEnded = {});

  static constexpr const char* TextureError =
      "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.";
  static constexpr const char* BundleError =
      "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.";
};

}  // namespace Halvorn::Assets
