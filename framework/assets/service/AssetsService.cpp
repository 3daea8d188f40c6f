/*
 * Answers questions about configured and temporary resources, cancels downloads and deletes cache
 * entries. Calls that take a resource identifier go through Find, which turns names into a Target
 * holding the resource, the variant and a checked cache path; without a Target they do nothing or
 * return an empty value. A running download of a configured variant is tracked in that variant's
 * DownloadRequest slot, which the query and cancel methods read. OnInitialize has to run first,
 * because Find searches the config node it reads.
 */
#include "framework/assets/service/AssetsService.h"

#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "engine/resources/AssetBundle.h"
#include "framework/assets/bundles/ZipAssetBundleLoader.h"
#include "framework/assets/cache/AssetsUtility.h"
#include "framework/assets/cache/Cache.h"
#include "framework/assets/service/CacheHousekeeping.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/ISceneBehaviourHostService.h"
#include "framework/core/services/ServiceAttributes.h"

namespace Halvorn::Assets {

using Utility::FileUtility;
using Utility::TargetDirectory;

// The attribute orders start-up: logging is configured before OnInitialize runs, and the scene
// host that later carries bundle loading exists by then.
void AssetsService::RegisterTypes() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Engine::Types::Register<AssetsService>("Halvorn.Assets.AssetsService")
      .Base<CoreService>()
      .Implements<IAssetsService>()
      .Implements<AssetsModule>()
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService,
                                                      Hostix::ISceneBehaviourHostService>());
#pragma GCC diagnostic pop
}

// The config must be read before ClearCache, which hands the node to the housekeeping. The default
// variants start empty on each initialization, so they have to be added after this point.
void AssetsService::OnInitialize() {
  configNode_ = Config::AssetsConfigNode::Read(Core::Config());
  defaultVariants_.clear();
  bundleLoader_ = std::make_shared<ZipAssetBundleLoader>();
  Engine::AssetBundle::SetLoader(bundleLoader_);
  ClearCache();
}

// Downloads are cancelled while configNode_ is still set, since CancelAllDownloads walks its
// resources and returns at once without it.
void AssetsService::OnDeinitialize() {
  defaultVariants_.clear();
  CancelAllDownloads();
  configNode_.reset();
  // The engine's loader is unset only if it is still this service's own, so a loader installed by
  // someone else in the meantime stays in place.
  if (bundleLoader_ && Engine::AssetBundle::Loader() == bundleLoader_) Engine::AssetBundle::SetLoader(nullptr);
  bundleLoader_.reset();
}

// Names are kept in the order they are added and duplicates are not filtered out.
void AssetsService::AddDefaultVariant(const std::string& variantIdentifier) {
  defaultVariants_.push_back(variantIdentifier);
}

// Returns the first entry whose identifier matches exactly; null entries in the list are skipped.
// With no config loaded, every name counts as not found.
std::shared_ptr<Config::AssetsResource> AssetsService::FindResource(const std::string& resourceName) const {
  if (configNode_)
    for (const auto& resource : configNode_->resources)
      if (resource && resource->identifier == resourceName) return resource;
  // The null return after Throw matters when Throw comes back to its caller, so callers test the
  // result.
  Exceptions::Throw(std::invalid_argument("Could not find resource named \"" + resourceName + "\" in Assets config."));
  return nullptr;
}

// A null variantIdentifier selects the variant by the default list, a given one by name. All paths
// are checked here, so the methods that receive a Target can use them without checking again.
std::optional<AssetsService::Target> AssetsService::Find(const std::string& resourceIdentifier,
                                                         const std::string* variantIdentifier) {
  auto resource = FindResource(resourceIdentifier);
  if (!resource) return std::nullopt;
  auto variant = variantIdentifier ? resource->GetVariant(*variantIdentifier) : resource->GetVariant(defaultVariants_);
  if (!variant) return std::nullopt;
  std::string error;
  auto cachePath = AssetsUtility::GetVariantCachePath(resource->identifier, variant->identifier, error);
  // Keeps the first error only, as the later checks run just while nothing has been refused. A
  // missing cache path always sets it, which is why cachePath can be dereferenced at the end.
  std::optional<std::string> refused = cachePath ? std::nullopt : std::optional<std::string>(error);
  if (!refused) refused = AssetsUtility::CheckPathValue(variant->serverRelativePath, "server path", true);
  if (!refused && !variant->streamingAssetsPath.empty())
    refused = AssetsUtility::CheckPathValue(variant->streamingAssetsPath, "shipped copy path");
  if (refused) {
    Exceptions::Throw(std::invalid_argument(*refused));
    return std::nullopt;
  }
  return Target{std::move(resource), std::move(variant), std::move(*cachePath)};
}

// The variant's own server wins over the server of the whole config. The last branch is reached
// only with an empty custom URL and no config, and then yields that empty string.
std::string AssetsService::DownloadUrl(const Config::AssetsResourceVariant& variant) const {
  const std::string& server = !variant.customServerConfig.url.empty() ? variant.customServerConfig.url
                              : configNode_                           ? configNode_->serverConfig.url
                                                                      : variant.customServerConfig.url;
  return AssetsUtility::CombineUri(server, variant.serverRelativePath);
}

namespace {

// Gives an empty string when no global path can be formed.
std::string Absolute(const std::string& relativePath) {
  return FileUtility::GetGlobalPathToFile(relativePath, Cache::CacheTargetDirectory).value_or("");
}

}  // namespace

// The shipped version may be newer than required: shipped 5 with required 4 is usable, shipped 3
// with required 4 is not. The disk is touched only after the path and version tests pass.
bool AssetsService::IsShippedCopyUsable(const Config::AssetsResourceVariant& variant) {
  return !variant.streamingAssetsPath.empty() && variant.versionInStreamingAssets >= variant.requiredVersion &&
         FileUtility::FileExists(variant.streamingAssetsPath, TargetDirectory::StreamingAssets);
}

bool AssetsService::IsTargetUpToDate(const Target& target) {
  return IsShippedCopyUsable(*target.variant) ||
         Cache::IsCachedVersionUpToDate(target.cachePath, target.variant->requiredVersion);
}

// Looks for a current file at the cache path derived from the server path and moves it to the path
// derived from the identifiers. Returns true when a current file was moved, or when both paths are
// the same.
bool AssetsService::MoveFromOldLocation(const Target& target) {
  std::string error;
  // A server path that gives no cache path simply means there is nothing to move, so the error
  // text is not used.
  const auto oldPath = AssetsUtility::GetFilePathInCache(target.variant->serverRelativePath, error);
  if (!oldPath || target.variant->serverRelativePath.empty() ||
      !Cache::IsCachedVersionUpToDate(*oldPath, target.variant->requiredVersion))
    return false;
  if (*oldPath != target.cachePath) {
    const std::string label =
        target.variant->identifier.empty() ? "" : " variant \"" + target.variant->identifier + "\"";
    Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", target.resource->identifier, label);
    // Whatever lies at the new path is removed to make room. If the move then fails, the result is
    // false and the resource has to be downloaded again.
    Cache::DeleteFile(target.cachePath, false);
    return Cache::MoveFile(*oldPath, target.cachePath);
  }
  return true;
}

bool AssetsService::IsDownloadingResource(const std::string& resourceIdentifier) {
  const auto target = Find(resourceIdentifier, nullptr);
  return target && target->variant->IsDownloading();
}

bool AssetsService::IsDownloadingResource(const std::string& resourceIdentifier, const std::string& variantIdentifier) {
  const auto target = Find(resourceIdentifier, &variantIdentifier);
  return target && target->variant->IsDownloading();
}

std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resourceIdentifier) {
  const auto target = Find(resourceIdentifier, nullptr);
  return target ? target->variant->DownloadRequest : nullptr;
}

std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resourceIdentifier,
                                                                        const std::string& variantIdentifier) {
  const auto target = Find(resourceIdentifier, &variantIdentifier);
  return target ? target->variant->DownloadRequest : nullptr;
}

// Cancels only a request in the Downloading state. One in another state is left alone and also
// keeps its slot.
void AssetsService::CancelTarget(const Target& target, const std::string& resourceIdentifier,
                                 const std::string* variantIdentifier) {
  // This copy keeps the request alive while CancelDownload runs, even if the slot is cleared
  // during that call.
  const auto request = target.variant->DownloadRequest;
  if (!request) {
    if (variantIdentifier)
      Log::WarningFormat("There is no asset download request being active for the resource: {0} with variant {1}.",
                         resourceIdentifier, *variantIdentifier);
    else
      Log::WarningFormat("There is no asset download request being active for the resource: {0}.", resourceIdentifier);
    return;
  }
  if (request->State() != AssetRequestState::Downloading) return;
  request->CancelDownload();
  // The slot is compared again because it may have changed during the cancel; a newer request
  // stored there must not be dropped.
  if (target.variant->DownloadRequest == request) target.variant->DownloadRequest.reset();
}

void AssetsService::CancelDownload(const std::string& resourceIdentifier) {
  if (const auto target = Find(resourceIdentifier, nullptr)) CancelTarget(*target, resourceIdentifier, nullptr);
}

void AssetsService::CancelDownload(const std::string& resourceIdentifier, const std::string& variantIdentifier) {
  if (const auto target = Find(resourceIdentifier, &variantIdentifier))
    CancelTarget(*target, resourceIdentifier, &variantIdentifier);
}

// Unlike CancelTarget, this empties the slot of each variant whatever state its request is in, and
// logs nothing when there is none.
void AssetsService::CancelAllDownloads() {
  if (!configNode_) return;
  for (const auto& resource : configNode_->resources) {
    if (!resource) continue;
    for (const auto& variant : resource->GetVariants()) {
      const auto request = variant ? variant->DownloadRequest : nullptr;
      if (request && request->State() == AssetRequestState::Downloading) request->CancelDownload();
      if (variant) variant->DownloadRequest.reset();
    }
  }
}

bool AssetsService::IsResourceUpToDate(const std::string& resourceIdentifier) {
  const auto target = Find(resourceIdentifier, nullptr);
  return target && IsTargetUpToDate(*target);
}

bool AssetsService::IsResourceUpToDate(const std::string& resourceIdentifier, const std::string& variantIdentifier) {
  const auto target = Find(resourceIdentifier, &variantIdentifier);
  return target && IsTargetUpToDate(*target);
}

// Removes the cache entry only. A usable shipped copy remains, so IsResourceUpToDate can still
// return true afterwards.
void AssetsService::DeleteCachedResource(const std::string& resourceIdentifier) {
  if (const auto target = Find(resourceIdentifier, nullptr)) Cache::DeleteFile(target->cachePath, true);
}

void AssetsService::DeleteCachedResource(const std::string& resourceIdentifier, const std::string& variantIdentifier) {
  if (const auto target = Find(resourceIdentifier, &variantIdentifier)) Cache::DeleteFile(target->cachePath, true);
}

// Only the flag set by the lookup counts here. A path may also be returned for an outdated file,
// so its presence proves nothing.
bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) {
  bool upToDate = false;
  Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
  return upToDate;
}

void AssetsService::DeleteTemporaryResource(const std::string& url) {
  Cache::DeleteFile(AssetsUtility::GetTemporaryBasePath(url), true);
}

// Falls back to the base cache path when the entry has no file, so a non-empty result does not
// prove that the file exists.
std::string AssetsService::GetCachedResourcePath(const std::string& resourceIdentifier) {
  const auto target = Find(resourceIdentifier, nullptr);
  if (!target) return {};
  return Absolute(Cache::GetEntryFilePath(target->cachePath).value_or(target->cachePath));
}

std::string AssetsService::GetCachedResourcePath(const std::string& resourceIdentifier,
                                                 const std::string& variantIdentifier) {
  const auto target = Find(resourceIdentifier, &variantIdentifier);
  if (!target) return {};
  return Absolute(Cache::GetEntryFilePath(target->cachePath).value_or(target->cachePath));
}

// Here a missing entry gives no value at all, unlike GetCachedResourcePath, which falls back to
// the base path.
std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url) {
  const auto file = Cache::GetEntryFilePath(AssetsUtility::GetTemporaryBasePath(url));
  if (!file) return std::nullopt;
  return Absolute(*file);
}

void AssetsService::ClearCache() { ClearAssetsCache(configNode_.get()); }

}  // namespace Halvorn::Assets
