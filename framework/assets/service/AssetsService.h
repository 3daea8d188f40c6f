/*
 * Declares one service with two ways in: by configured identifier, with or without a variant, and
 * by URL for temporary resources. Calls by identifier are resolved to a Target by Find and then
 * passed to a shared private method, so both overloads of a pair behave alike. Calls by URL skip
 * the config lookup and leave the variants' download slots untouched. The config node, the default
 * variants and the bundle loader live from OnInitialize to OnDeinitialize.
 */
#pragma once
// The assets service: configured resources from the "CoreAssets" section (a shipped copy in the
// content folder, an older cache location, the cache, or a download, in that order) and
// temporary resources by URL, downloaded into the cache and loaded as textures or bundles.
// Start-up housekeeping removes unconfigured entries, temporary files unused for the retention
// period and leftovers of interrupted writes. While it runs, the engine's bundle loads
// (Engine::AssetBundle::LoadFromFileAsync) go through its archive loader. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/AssetBundle.h"
#include "framework/assets/config/AssetsConfigNode.h"
#include "framework/assets/requests/AssetRequest.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/IAssetsService.h"

namespace Halvorn::Assets {

// It also answers to the former interface name, which only its declaration here may mention.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class AssetsService : public CoreService, public virtual IAssetsService, public AssetsModule {
#pragma GCC diagnostic pop
 public:
  AssetsService() = default;
  static void RegisterTypes();

  // The pointer is null before OnInitialize and after OnDeinitialize. The reference is to the
  // member itself, so copy it to keep the node beyond shutdown.
  const std::shared_ptr<Config::AssetsConfigNode>& ConfigNode() const { return configNode_; }

  // Affects only calls that name no variant; those with a variant identifier ignore the list.
  void AddDefaultVariant(const std::string& variantIdentifier) override;
  // Refers to the live list, which changes with each added variant and is emptied at start and
  // shutdown.
  const std::vector<std::string>& GetDefaultVariants() const override { return defaultVariants_; }

  bool IsDownloadingResource(const std::string& resourceIdentifier) override;
  bool IsDownloadingResource(const std::string& resourceIdentifier, const std::string& variantIdentifier) override;
  // Null when the variant has no request in its slot as well as when the resource is not found.
  std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resourceIdentifier) override;
  std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resourceIdentifier,
                                                           const std::string& variantIdentifier) override;
  void CancelDownload(const std::string& resourceIdentifier) override;
  void CancelDownload(const std::string& resourceIdentifier, const std::string& variantIdentifier) override;
  // True for a usable shipped copy as well as for a cached file of the required version, so it
  // does not imply a cache entry.
  bool IsResourceUpToDate(const std::string& resourceIdentifier) override;
  bool IsResourceUpToDate(const std::string& resourceIdentifier, const std::string& variantIdentifier) override;
  void DeleteCachedResource(const std::string& resourceIdentifier) override;
  void DeleteCachedResource(const std::string& resourceIdentifier, const std::string& variantIdentifier) override;

  using IAssetsService::DownloadResource;
  // The using-declaration above keeps the base's other overloads visible, which these overrides
  // would otherwise hide. When the resource is not found, none of the callbacks runs; when it is
  // already current, `succeeded` runs before the method returns.
  void DownloadResource(const std::string& resourceIdentifier, ProgressCallback progressChangedTo,
                        DownloadCallback succeeded, DownloadCallback failed) override;
  void DownloadResource(const std::string& resourceIdentifier, const std::string& variantIdentifier,
                        ProgressCallback progressChangedTo, DownloadCallback succeeded,
                        DownloadCallback failed) override;
  // The caller supplies the version, as no config entry exists for a URL.
  void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                 ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                 DownloadCallback failed) override;
  bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) override;
  void DeleteTemporaryResource(const std::string& url) override;
  std::string GetCachedResourcePath(const std::string& resourceIdentifier) override;
  std::string GetCachedResourcePath(const std::string& resourceIdentifier,
                                    const std::string& variantIdentifier) override;
  std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;

  using IAssetsService::LoadTexture;
  // Returns null, with no callback run, when the resource or variant is not found. A returned
  // request may already be finished.
  std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier, TextureCallback ended,
                                               TextureCallback progressUpdated) override;
  std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier,
                                               const std::string& variantIdentifier, TextureCallback ended,
                                               TextureCallback progressUpdated) override;
  using IAssetsService::LoadTemporaryTexture;
  // Always returns a request. A bad URL is reported through the failed request, not through a null
  // result.
  std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                        TextureCallback ended,
                                                        TextureCallback progressUpdated) override;
  using IAssetsService::LoadBundle;
  std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier, BundleCallback ended,
                                             BundleCallback progressUpdated) override;
  std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier,
                                             const std::string& variantIdentifier, BundleCallback ended,
                                             BundleCallback progressUpdated) override;
  using IAssetsService::LoadTemporaryBundle;
  std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                      BundleCallback ended, BundleCallback progressUpdated) override;

  // Covers configured variants only; temporary downloads are not recorded in a slot that it could
  // walk.
  void CancelAllDownloads();
  void ClearCache();

 protected:
  void OnInitialize() override;
  void OnDeinitialize() override;

 private:
  // A configured variant found by identifiers, with its checked cache path.
  struct Target {
    // Shared ownership keeps the resource and variant alive while a Target is in use, even if a
    // callback causes the config node to be released.
    std::shared_ptr<Config::AssetsResource> resource;
    std::shared_ptr<Config::AssetsResourceVariant> variant;
    // Base path of the cache entry, not always the file itself; Cache::GetEntryFilePath finds the
    // actual file.
    std::string cachePath;
  };
  // A null variantIdentifier means choosing by the default variants. An empty result has already
  // been reported or simply means that no variant fits.
  std::optional<Target> Find(const std::string& resourceIdentifier, const std::string* variantIdentifier);
  std::shared_ptr<Config::AssetsResource> FindResource(const std::string& resourceName) const;
  std::string DownloadUrl(const Config::AssetsResourceVariant& variant) const;
  // Needs no cache lookup and no service state, so it can be asked before any cache work.
  static bool IsShippedCopyUsable(const Config::AssetsResourceVariant& variant);
  bool IsTargetUpToDate(const Target& target);
  // Changes files on disk, despite returning a bool like the plain checks above it.
  bool MoveFromOldLocation(const Target& target);

  void DownloadTarget(const Target& target, ProgressCallback progressChangedTo, DownloadCallback succeeded,
                      DownloadCallback failed);
  // Takes the base request type, so textures and bundles share the same choice of source.
  void LoadResource(const std::shared_ptr<AssetRequest>& request, const Target& target);
  void LoadBundleTarget(const std::shared_ptr<BundleRequest>& request, const Target& target);
  void LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                     std::uint32_t resourceVersion);
  // Both templates are defined in a source file, so they can be used only where that definition is
  // visible.
  template <class Request, class Interface, class Callback>
  std::shared_ptr<Interface> LoadConfigured(const std::string& resourceIdentifier, const std::string* variantIdentifier,
                                            Callback ended, Callback progressUpdated);
  template <class Request, class Interface, class Callback>
  std::shared_ptr<Interface> LoadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                                   Callback ended, Callback progressUpdated);
  void CancelTarget(const Target& target, const std::string& resourceIdentifier, const std::string* variantIdentifier);

  // Null outside the time between start and shutdown; code that reads it tests for that.
  std::shared_ptr<Config::AssetsConfigNode> configNode_;
  // Passed whole to the resource's variant lookup when a call names no variant.
  std::vector<std::string> defaultVariants_;
  // Kept here so that shutdown can tell whether the engine still uses this very loader.
  std::shared_ptr<Engine::IAssetBundleLoader> bundleLoader_;
};

}  // namespace Halvorn::Assets
