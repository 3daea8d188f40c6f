// The download and load flows of the assets service.

#include <type_traits>

#include "engine/resources/AssetBundle.h"
#include "framework/assets/cache/AssetsUtility.h"
#include "framework/assets/cache/Cache.h"
#include "framework/assets/requests/AssetFileDownloadRequest.h"
#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "framework/assets/requests/AssetsResourcesLoader.h"
#include "framework/assets/service/AssetsService.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Assets {
namespace {

using Utility::TargetDirectory;

// Starts with a space so that it can follow a quoted name directly: resource "icons" with variant
// "hd" is logged as "icons" variant "hd", and without an identifier as just "icons".
std::string VariantLabel(const Config::AssetsResourceVariant& variant) {
  return variant.identifier.empty() ? "" : " variant \"" + variant.identifier + "\"";
}

// Without a config node, the default of a freshly built node applies, so temporary downloads by
// URL still get a timeout.
int Timeout(const std::shared_ptr<Config::AssetsConfigNode>& node) {
  return node ? node->timeout : Config::AssetsConfigNode().timeout;
}

void Report(float progress, const IAssetsService::ProgressCallback& callback) {
  if (callback) callback(progress);
}

// Called with the interface as Request, so callbacks receive the interface and not the concrete
// class. The connections are not kept, so nothing here can disconnect them. It has to run before
// loading starts, because a load can finish inside the call that starts it.
template <class Request, class Callback>
void Subscribe(Request& request, Callback ended, Callback progressUpdated) {
  if (ended) (void)request.Finished.Connect([ended](auto& r) { ended(r); });
  if (progressUpdated) (void)request.ProgressUpdated.Connect([progressUpdated](auto& r) { progressUpdated(r); });
}

}  // namespace

void AssetsService::DownloadResource(const std::string& resourceIdentifier, ProgressCallback progressChangedTo,
                                     DownloadCallback succeeded, DownloadCallback failed) {
  if (const auto target = Find(resourceIdentifier, nullptr))
    DownloadTarget(*target, std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

void AssetsService::DownloadResource(const std::string& resourceIdentifier, const std::string& variantIdentifier,
                                     ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                     DownloadCallback failed) {
  if (const auto target = Find(resourceIdentifier, &variantIdentifier))
    DownloadTarget(*target, std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

// Ends in one of three ways: at once with success, at once with failure because the variant is
// busy, or later through the loader. Only the last one fills the variant's slot.
void AssetsService::DownloadTarget(const Target& target, ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                   DownloadCallback failed) {
  const auto& variant = target.variant;
  const std::string url = DownloadUrl(*variant);
  // The move is tried only when neither the shipped copy nor the cache is current. If it succeeds,
  // no download is needed.
  if (IsTargetUpToDate(target) || MoveFromOldLocation(target)) {
    // Finished at once, pointing at the cached file when there is one.
    const std::string cached = Cache::GetEntryFilePath(target.cachePath).value_or(target.cachePath);
    // This request lives on the stack, so `succeeded` may use the reference only during the call.
    // If only the shipped copy is current, the path is the base cache path and no file need exist
    // there.
    AssetFileDownloadRequest done(url, cached, variant->requiredVersion, Timeout(configNode_));
    Report(1, progressChangedTo);
    done.Finalize(true);
    if (succeeded) succeeded(done);
    return;
  }
  auto download =
      std::make_shared<AssetFileDownloadRequest>(url, target.cachePath, variant->requiredVersion, Timeout(configNode_));
  // A second download of the same variant is refused, not queued. The request already in the slot
  // goes on undisturbed, and the caller learns of the refusal through `failed` after a progress of
  // 1.
  if (variant->IsDownloading()) {
    download->Fail(AssetsRequestStatusCode::AlreadyDownloading,
                   "Another request is already downloading the resource variant. Check if any request is downloading "
                   "the variant before starting the download. ");
    Report(1, progressChangedTo);
    if (failed) failed(*download);
    return;
  }
  // This request stands for the download in the variant's slot, so GetCurrentDownloadRequest can
  // hand it out and CancelDownload can reach it. Its state is set before it is stored, so the slot
  // never shows it idle.
  auto request = AssetRequest::Create();
  request->SetState(AssetRequestState::Downloading);
  request->SetFileDownloadRequest(download);
  variant->DownloadRequest = request;
  // The handlers hold weak pointers, so a connected download does not keep the variant or the
  // request alive.
  const std::weak_ptr<Config::AssetsResourceVariant> weakVariant = variant;
  const std::weak_ptr<AssetRequest> weakRequest = request;
  auto clear = [weakVariant, weakRequest] {
    const auto v = weakVariant.lock();
    // The slot is emptied only if it still holds this request. After a cancel and a new start it
    // holds a newer one, which must stay.
    if (v && v->DownloadRequest == weakRequest.lock()) v->DownloadRequest.reset();
  };
  (void)download->DownloadProgressChangedTo.Connect([weakRequest](float progress) {
    // A request that is already done, for example after a cancel, takes no more progress.
    if (const auto r = weakRequest.lock(); r && !r->IsDone()) r->SetProgress(progress);
  });
  (void)download->DownloadSucceeded.Connect([weakRequest, clear](AssetFileDownloadRequest&) {
    // The slot is emptied before Finish, so a Finished handler that asks the service sees no
    // running download and can start a new one.
    clear();
    // The IsDone test keeps a request from being finished twice.
    if (const auto r = weakRequest.lock(); r && !r->IsDone()) {
      r->SetStatusCode(AssetsRequestStatusCode::Success);
      r->Finish(true);
    }
  });
  (void)download->DownloadFailed.Connect([weakRequest, clear](AssetFileDownloadRequest& d) {
    clear();
    if (const auto r = weakRequest.lock(); r && !r->IsDone()) {
      // Error and status are copied before Finish, because Finished handlers read them from the
      // request.
      r->SetError(d.Error());
      r->SetStatusCode(d.StatusCode());
      r->Finish(false);
    }
  });
  Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", target.resource->identifier,
                  VariantLabel(*variant));
  // Starts only now, with the slot filled and the handlers connected, so a download that ends
  // quickly still updates the request and clears the slot.
  AssetsResourcesLoader::DownloadFromRemote(*download, std::move(progressChangedTo), std::move(succeeded),
                                            std::move(failed));
}

// Checks the URL first, then the cache, and downloads only if both leave work to do. The download
// is not entered in any variant slot, so CancelDownload and CancelAllDownloads do not reach it.
void AssetsService::DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                              ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                              DownloadCallback failed) {
  if (url.empty()) {
    Log::ErrorFormat("Invalid url `{0}`.", url);
    Report(1, progressChangedTo);
    // Built only so that `failed` receives a request with the status and message; it is gone once
    // this method returns.
    AssetFileDownloadRequest invalid(url, AssetsUtility::GetTemporaryBasePath(url), resourceVersion,
                                     Timeout(configNode_));
    invalid.Fail(AssetsRequestStatusCode::BadWebRequest, "Invalid url `" + url + "`.");
    if (failed) failed(invalid);
    return;
  }
  // The lookup gives two answers: a path if some file is cached for the URL, and the flag if its
  // version will do. With version 2 cached and 3 required, a path can come back while the flag
  // stays false.
  bool upToDate = false;
  const auto cached = Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
  if (upToDate) {
    Report(1, progressChangedTo);
    auto done = std::make_shared<AssetFileDownloadRequest>(url, *cached, resourceVersion, Timeout(configNode_));
    done->Finalize(true);
    // Start-up housekeeping removes temporary files that have gone unused for too long, so serving
    // one from the cache has to renew its access time.
    Cache::MarkAccessed(*cached);
    if (succeeded) succeeded(*done);
    return;
  }
  // Reached only with an outdated file, which is removed before the new one is fetched. If the
  // download then fails, no older copy is left to fall back on.
  if (cached) Cache::DeleteFile(*cached, false);
  Log::InfoFormat("Downloading resource \"{0}\" from remote server...", url);
  auto download = std::make_shared<AssetFileDownloadRequest>(url, AssetsUtility::GetTemporaryBasePath(url),
                                                             resourceVersion, Timeout(configNode_));
  AssetsResourcesLoader::DownloadFromRemote(*download, std::move(progressChangedTo), std::move(succeeded),
                                            std::move(failed));
}

// Picks the first source that fits: shipped copy, cache (after a possible move from the old
// location), then download. The order matters, as the earlier sources need no network.
void AssetsService::LoadResource(const std::shared_ptr<AssetRequest>& request, const Target& target) {
  const auto& variant = target.variant;
  const std::string& name = target.resource->identifier;
  const std::string label = VariantLabel(*variant);
  if (IsShippedCopyUsable(*variant)) {
    // A shipped version above the required one is still loaded. For example, shipped 5 with
    // required 4 logs this warning and goes on.
    if (variant->versionInStreamingAssets > variant->requiredVersion)
      Log::WarningFormat(
          "Resource \"{0}\"{1} version in streaming assets is higher than required. It can cause unexpected error in "
          "future updates.",
          name, label);
    Log::InfoFormat("Loading resource \"{0}\"{1} from streaming assets...", name, label);
    AssetsResourcesLoader::LoadResourceFromFile(request, variant->streamingAssetsPath,
                                                TargetDirectory::StreamingAssets);
    return;
  }
  // The result is not needed, because the cache check that follows sees a moved file at the target
  // path.
  MoveFromOldLocation(target);
  if (Cache::IsCachedVersionUpToDate(target.cachePath, variant->requiredVersion)) {
    Log::InfoFormat("Loading resource \"{0}\"{1} from local cache...", name, label);
    AssetsResourcesLoader::LoadResourceFromFile(request, Cache::GetEntryFilePath(target.cachePath).value_or(""),
                                                Cache::CacheTargetDirectory);
    return;
  }
  // Loading does not wait for a download that someone else started. The new request fails at once,
  // and the slot keeps the running one.
  if (variant->IsDownloading()) {
    request->SetStatusCode(AssetsRequestStatusCode::AlreadyDownloading);
    request->SetState(AssetRequestState::Idle);
    // Error, status and state are set before Finish so that handlers find them complete.
    request->SetError(
        "Another request is already downloading the resource variant. Check if any request is downloading the "
        "variant before starting the download. ");
    request->Finish(false);
    return;
  }
  Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", name, label);
  // The load request itself goes into the slot, so cancelling the download acts on the object the
  // caller holds. It must be stored before the loader is called; if the download ended within that
  // call, a later assignment would leave a stale request in the slot.
  variant->DownloadRequest = request;
  const std::weak_ptr<Config::AssetsResourceVariant> weakVariant = variant;
  const std::weak_ptr<AssetRequest> weakRequest = request;
  AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(request, target.cachePath, DownloadUrl(*variant),
                                                           variant->requiredVersion, Timeout(configNode_),
                                                           [weakVariant, weakRequest] {
                                                             // Runs once the download has ended and before the
                                                             // file is loaded. From then on the variant no longer
                                                             // counts as downloading, though the request is still
                                                             // busy loading.
                                                             const auto v = weakVariant.lock();
                                                             if (v && v->DownloadRequest == weakRequest.lock())
                                                               v->DownloadRequest.reset();
                                                           });
}

// Works like LoadResource for a bare URL, but with no shipped copy, no old location and no slot to
// check.
void AssetsService::LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                                  std::uint32_t resourceVersion) {
  bool upToDate = false;
  const auto cached = Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
  if (upToDate) {
    Log::InfoFormat("Will load resource '{0}' from local cache under path '{1}'.", url, *cached);
    // The loader marks the access time of cached files it serves, so that is not done here as it
    // is in DownloadTemporaryResource.
    AssetsResourcesLoader::LoadResourceFromFile(request, *cached, Cache::CacheTargetDirectory);
    return;
  }
  Log::InfoFormat("Will download resource '{0}' from remote server.", url);
  // Only an outdated file gets here, since a current one has returned above.
  if (cached) Cache::DeleteFile(*cached, false);
  if (url.empty()) {
    Log::ErrorFormat("Invalid url `{0}`.", url);
    // The failure is reported through the request, whose handlers were connected before this
    // method was called.
    request->SetError("Invalid url `" + url + "`.");
    request->SetStatusCode(AssetsRequestStatusCode::BadWebRequest);
    request->Finish(false);
    return;
  }
  // No end callback is passed, because there is no variant slot to clear.
  AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(request, AssetsUtility::GetTemporaryBasePath(url), url,
                                                           resourceVersion, Timeout(configNode_));
}

// Shared by the texture and bundle calls. When no Target is found it returns null and creates no
// request, so `ended` is not called either.
template <class Request, class Interface, class Callback>
std::shared_ptr<Interface> AssetsService::LoadConfigured(const std::string& resourceIdentifier,
                                                         const std::string* variantIdentifier, Callback ended,
                                                         Callback progressUpdated) {
  const auto target = Find(resourceIdentifier, variantIdentifier);
  if (!target) return nullptr;
  auto request = Request::Create();
  // Must come before the load: a bundle already in memory or a busy variant finishes the request
  // inside the next call, and handlers connected later would miss it.
  Subscribe<Interface>(*request, std::move(ended), std::move(progressUpdated));
  // The choice is made at compile time, because LoadBundleTarget accepts only a bundle request and
  // the call would not compile for a texture.
  if constexpr (std::is_same_v<Request, BundleRequest>)
    LoadBundleTarget(request, *target);
  else
    LoadResource(request, *target);
  return request;
}

// Needs no lookup and so always returns a request, which may already be finished, for example
// after an empty URL.
template <class Request, class Interface, class Callback>
std::shared_ptr<Interface> AssetsService::LoadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                                                Callback ended, Callback progressUpdated) {
  auto request = Request::Create();
  Subscribe<Interface>(*request, std::move(ended), std::move(progressUpdated));
  LoadTemporary(request, url, resourceVersion);
  return request;
}

// The null variant pointer makes Find choose by the default variants.
std::shared_ptr<ITextureRequest> AssetsService::LoadTexture(const std::string& resourceIdentifier,
                                                            TextureCallback ended, TextureCallback progressUpdated) {
  return LoadConfigured<TextureRequest, ITextureRequest>(resourceIdentifier, nullptr, std::move(ended),
                                                         std::move(progressUpdated));
}

// Passes the address of the parameter, which is enough because Find uses it only during this call.
std::shared_ptr<ITextureRequest> AssetsService::LoadTexture(const std::string& resourceIdentifier,
                                                            const std::string& variantIdentifier, TextureCallback ended,
                                                            TextureCallback progressUpdated) {
  return LoadConfigured<TextureRequest, ITextureRequest>(resourceIdentifier, &variantIdentifier, std::move(ended),
                                                         std::move(progressUpdated));
}

std::shared_ptr<ITextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url,
                                                                     std::uint32_t resourceVersion,
                                                                     TextureCallback ended,
                                                                     TextureCallback progressUpdated) {
  return LoadTemporaryResource<TextureRequest, ITextureRequest>(url, resourceVersion, std::move(ended),
                                                                std::move(progressUpdated));
}

// Tries the bundles already loaded before any file, since a bundle that is loaded cannot be loaded
// a second time. A variant without a resource name skips this test.
void AssetsService::LoadBundleTarget(const std::shared_ptr<BundleRequest>& request, const Target& target) {
  const std::string& name = target.variant->resourceName;
  if (!name.empty()) {
    // The match is by name only. No version is compared, so a bundle in memory is used even if the
    // config now requires a newer one.
    if (auto loaded = Engine::AssetBundle::Find(name)) {
      Log::InfoFormat("Loading asset bundle \"{0}\" from memory...", name);
      request->SetBundle(std::move(loaded));
      request->SetStatusCode(AssetsRequestStatusCode::Success);
      request->Finish(true);
      return;
    }
  }
  LoadResource(request, target);
}

std::shared_ptr<IBundleRequest> AssetsService::LoadBundle(const std::string& resourceIdentifier, BundleCallback ended,
                                                          BundleCallback progressUpdated) {
  return LoadConfigured<BundleRequest, IBundleRequest>(resourceIdentifier, nullptr, std::move(ended),
                                                       std::move(progressUpdated));
}

std::shared_ptr<IBundleRequest> AssetsService::LoadBundle(const std::string& resourceIdentifier,
                                                          const std::string& variantIdentifier, BundleCallback ended,
                                                          BundleCallback progressUpdated) {
  return LoadConfigured<BundleRequest, IBundleRequest>(resourceIdentifier, &variantIdentifier, std::move(ended),
                                                       std::move(progressUpdated));
}

// Does not look among the loaded bundles as LoadBundle does, because a bare URL carries no
// resource name to search for.
std::shared_ptr<IBundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url,
                                                                   std::uint32_t resourceVersion, BundleCallback ended,
                                                                   BundleCallback progressUpdated) {
  return LoadTemporaryResource<BundleRequest, IBundleRequest>(url, resourceVersion, std::move(ended),
                                                              std::move(progressUpdated));
}

}  // namespace Halvorn::Assets
