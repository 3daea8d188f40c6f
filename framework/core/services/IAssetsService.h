#pragma once
// The assets service as callers reach it (Core::Assets()): configured resources (named variants
// with a required version, cached under "AssetBundles") and temporary resources (by URL and
// version, cached under "Temp"), downloaded into the cache and loaded as textures or bundles.
// Main thread only; framework/assets implements it.
//
// Every form without a variant identifier uses the resource's default variant. An identifier
// that is not configured, or a resource with variants none of which is a default one, is an
// argument error (Exceptions::Throw) and the form does nothing. Each operation's body is the
// answer of a service that knows no resource (false, nothing, null), so that a stand-in need only
// override what it serves. Every callback may be empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/services/CoreServiceInterfaces.h"
#include "framework/core/services/IAssetRequests.h"

namespace Halvorn::Assets {

class IAssetsService : public virtual ICoreService {
 public:
  using ProgressCallback = IAssetFileDownloadRequest::ProgressCallback;
  using DownloadCallback = IAssetFileDownloadRequest::RequestCallback;
  using TextureCallback = std::function<void(ITextureRequest&)>;
  using BundleCallback = std::function<void(IBundleRequest&)>;

  virtual void AddDefaultVariant(const std::string& /*variantIdentifier*/) {}
  virtual const std::vector<std::string>& GetDefaultVariants() const {
    static const std::vector<std::string> none;
    return none;
  }

  virtual bool IsDownloadingResource(const std::string& /*resourceIdentifier*/) { return false; }
  virtual bool IsDownloadingResource(const std::string& /*resourceIdentifier*/,
                                     const std::string& /*variantIdentifier*/) {
    return false;
  }
  virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& /*resourceIdentifier*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& /*resourceIdentifier*/,
                                                                   const std::string& /*variantIdentifier*/) {
    return nullptr;
  }
  virtual void CancelDownload(const std::string& /*resourceIdentifier*/) {}
  virtual void CancelDownload(const std::string& /*resourceIdentifier*/, const std::string& /*variantIdentifier*/) {}
  // The shipped copy when usable, else the cache.
  virtual bool IsResourceUpToDate(const std::string& /*resourceIdentifier*/) { return false; }
  virtual bool IsResourceUpToDate(const std::string& /*resourceIdentifier*/, const std::string& /*variantIdentifier*/) {
    return false;
  }
  virtual void DeleteCachedResource(const std::string& /*resourceIdentifier*/) {}
  virtual void DeleteCachedResource(const std::string& /*resourceIdentifier*/,
                                    const std::string& /*variantIdentifier*/) {}
  virtual void DownloadResource(const std::string& resourceIdentifier) {
    DownloadResource(resourceIdentifier, {}, {}, {});
  }
  virtual void DownloadResource(const std::string& resourceIdentifier, const std::string& variantIdentifier) {
    DownloadResource(resourceIdentifier, variantIdentifier, {}, {}, {});
  }
  virtual void DownloadResource(const std::string& /*resourceIdentifier*/, ProgressCallback /*progressChangedTo*/,
                                DownloadCallback /*succeeded*/, DownloadCallback /*failed*/) {}
  virtual void DownloadResource(const std::string& /*resourceIdentifier*/, const std::string& /*variantIdentifier*/,
                                ProgressCallback /*progressChangedTo*/, DownloadCallback /*succeeded*/,
                                DownloadCallback /*failed*/) {}
  virtual void DownloadTemporaryResource(const std::string& /*url*/, std::uint32_t /*resourceVersion*/,
                                         ProgressCallback /*progressChangedTo*/, DownloadCallback /*succeeded*/,
                                         DownloadCallback /*failed*/) {}
  virtual bool IsTemporaryResourceUpToDate(const std::string& /*url*/, std::uint32_t /*resourceVersion*/) {
    return false;
  }
  virtual void DeleteTemporaryResource(const std::string& /*url*/) {}
  // Absolute; whether the file exists or not.
  virtual std::string GetCachedResourcePath(const std::string& /*resourceIdentifier*/) { return {}; }
  virtual std::string GetCachedResourcePath(const std::string& /*resourceIdentifier*/,
                                            const std::string& /*variantIdentifier*/) {
    return {};
  }
  // Absolute, when the URL is cached.
  virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& /*url*/) { return std::nullopt; }

  virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier) {
    return LoadTexture(resourceIdentifier, TextureCallback{}, TextureCallback{});
  }
  virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier, TextureCallback ended) {
    return LoadTexture(resourceIdentifier, std::move(ended), TextureCallback{});
  }
  virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& /*resourceIdentifier*/,
                                                       TextureCallback /*ended*/, TextureCallback /*progressUpdated*/) {
    return nullptr;
  }
  virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier,
                                                       const std::string& variantIdentifier) {
    return LoadTexture(resourceIdentifier, variantIdentifier, {}, {});
  }
  virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier,
                                                       const std::string& variantIdentifier, TextureCallback ended) {
    return LoadTexture(resourceIdentifier, variantIdentifier, std::move(ended), {});
  }
  virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& /*resourceIdentifier*/,
                                                       const std::string& /*variantIdentifier*/,
                                                       TextureCallback /*ended*/, TextureCallback /*progressUpdated*/) {
    return nullptr;
  }
  virtual std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion) {
    return LoadTemporaryTexture(url, resourceVersion, {}, {});
  }
  virtual std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& /*url*/,
                                                                std::uint32_t /*resourceVersion*/,
                                                                TextureCallback /*ended*/,
                                                                TextureCallback /*progressUpdated*/) {
    return nullptr;
  }

  [[deprecated("Use IsResourceUpToDate")]] bool IsBundleUpToDate(const std::string& resourceIdentifier) {
    return IsResourceUpToDate(resourceIdentifier);
  }
  [[deprecated("Use IsResourceUpToDate")]] bool IsBundleUpToDate(const std::string& resourceIdentifier,
                                                                 const std::string& variantIdentifier) {
    return IsResourceUpToDate(resourceIdentifier, variantIdentifier);
  }

  virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier) {
    return LoadBundle(resourceIdentifier, BundleCallback{}, BundleCallback{});
  }
  virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier, BundleCallback ended) {
    return LoadBundle(resourceIdentifier, std::move(ended), BundleCallback{});
  }
  virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& /*resourceIdentifier*/,
                                                     BundleCallback /*ended*/, BundleCallback /*progressUpdated*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier,
                                                     const std::string& variantIdentifier) {
    return LoadBundle(resourceIdentifier, variantIdentifier, {}, {});
  }
  virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier,
                                                     const std::string& variantIdentifier, BundleCallback ended) {
    return LoadBundle(resourceIdentifier, variantIdentifier, std::move(ended), {});
  }
  virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& /*resourceIdentifier*/,
                                                     const std::string& /*variantIdentifier*/, BundleCallback /*ended*/,
                                                     BundleCallback /*progressUpdated*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion) {
    return LoadTemporaryBundle(url, resourceVersion, {}, {});
  }
  virtual std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& /*url*/,
                                                              std::uint32_t /*resourceVersion*/,
                                                              BundleCallback /*ended*/,
                                                              BundleCallback /*progressUpdated*/) {
    return nullptr;
  }

  [[deprecated("Use DeleteCachedResource")]] void DeleteCachedBundle(const std::string& resourceIdentifier) {
    DeleteCachedResource(resourceIdentifier);
  }
  [[deprecated("Use DeleteCachedResource")]] void DeleteCachedBundle(const std::string& resourceIdentifier,
                                                                     const std::string& variantIdentifier) {
    DeleteCachedResource(resourceIdentifier, variantIdentifier);
  }
  [[deprecated("Use DownloadResource")]] void DownloadBundle(const std::string& resourceIdentifier) {
    DownloadResource(resourceIdentifier);
  }
  [[deprecated("Use DownloadResource")]] void DownloadBundle(const std::string& resourceIdentifier,
                                                             const std::string& variantIdentifier) {
    DownloadResource(resourceIdentifier, variantIdentifier);
  }
  [[deprecated("Use DownloadResource")]] void DownloadBundle(const std::string& resourceIdentifier,
                                                             ProgressCallback progressChangedTo,
                                                             DownloadCallback succeeded, DownloadCallback failed) {
    DownloadResource(resourceIdentifier, std::move(progressChangedTo), std::move(succeeded), std::move(failed));
  }
  [[deprecated("Use DownloadResource")]] void DownloadBundle(const std::string& resourceIdentifier,
                                                             const std::string& variantIdentifier,
                                                             ProgressCallback progressChangedTo,
                                                             DownloadCallback succeeded, DownloadCallback failed) {
    DownloadResource(resourceIdentifier, variantIdentifier, std::move(progressChangedTo), std::move(succeeded),
                     std::move(failed));
  }
};

// The service's former interface name; a service found by it is the assets service.
class [[deprecated("Use IAssetsService")]] AssetsModule : public virtual IAssetsService{};

}  // namespace Halvorn::Assets
