/*
 * Loads textures and bundles from files into their requests, downloading them into the cache first
 * when asked. A texture is read and decoded within the call, so its request is finished on return;
 * a bundle loads asynchronously, watched by a routine on the scene host. After a download, the
 * success callback hands the saved file to the same loading path. Error and status are set before
 * Finish, which fixes the outcome. Callbacks that come late check IsDone, so a cancelled or
 * stopped request is left alone.
 */
#include "framework/assets/requests/AssetsResourcesLoader.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/render/Texture2D.h"
#include "engine/resources/AssetBundle.h"
#include "engine/resources/ImageData.h"
#include "engine/scene/Routine.h"
#include "framework/assets/cache/Cache.h"
#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Assets {
namespace {

using Utility::FileUtility;
using Utility::TargetDirectory;

std::optional<FileUtility::Bytes> ReadServed(const std::string& relativePath, TargetDirectory targetDirectory) {
  auto bytes = FileUtility::ReadBinaryFile(relativePath, targetDirectory);
  // Marked only after a successful read, and only in the cache directory, where access times
  // decide retention.
  if (bytes && targetDirectory == Cache::CacheTargetDirectory) Cache::MarkAccessed(relativePath, targetDirectory);
  return bytes;
}

void LoadTexture(TextureRequest& request, const std::string& relativePath, TargetDirectory targetDirectory) {
  std::shared_ptr<Engine::Texture2D> texture;
  if (const auto bytes = ReadServed(relativePath, targetDirectory)) {
    std::string error;
    if (const auto image = Engine::ImageData::Decode(*bytes, error))
      texture = Engine::Texture2D::FromImage(*image, relativePath, error);
  }
  if (!texture) {
    request.SetError(AssetsResourcesLoader::TextureError);
    request.SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
  } else {
    request.SetLoadedTexture(std::move(texture));
    request.SetStatusCode(AssetsRequestStatusCode::Success);
  }
  // The status set just above decides the outcome, so both branches must set it.
  request.Finish(request.StatusCode() == AssetsRequestStatusCode::Success);
}

void FailBundleLoad(BundleRequest& request) {
  request.SetError(AssetsResourcesLoader::BundleError);
  request.SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
  request.Finish(false);
}

// A load nobody waits for any more: what it brings leaves the loaded bundles at once, and the
// objects made from it live on with their holders.
void UnloadWhenDone(const std::shared_ptr<Engine::AssetBundleLoadRequest>& load) {
  if (load->IsDone()) {
    if (load->Bundle()) load->Bundle()->Unload(false);
    return;
  }
  // The handler is stored in the load's own event, so a shared pointer here would form a cycle and
  // the load would never be freed.
  load->Completed.Connect([weak = std::weak_ptr<Engine::AssetBundleLoadRequest>(load)] {
    if (const auto done = weak.lock(); done && done->Bundle()) done->Bundle()->Unload(false);
  });
}

// One bundle load through the engine's loader, watched by a routine; a framework stop ends it
// first, with 499, since the routine dies with the scene host before it could look again.
struct BundleLoadJob {
  // Shared by the routine and the stop handler; whichever ends the request first makes the other
  // do nothing.
  std::shared_ptr<BundleRequest> request;
  std::shared_ptr<Engine::AssetBundleLoadRequest> load;
  Engine::ScopedConnection stop;

  void Abandon() {
    // The engine load cannot be assumed finished here, so its bundle is unloaded now or on
    // completion.
    UnloadWhenDone(load);
    request->SetProgress(0);
    request->SetBundle(nullptr);
    // Without an error text Finish would replace the 499 below with UnknownError.
    request->SetError("The framework stopped while the bundle was loading.");
    request->SetStatusCode(AssetsRequestStatusCode::ClientClosedRequest);
    request->Finish(false);
  }
};

Engine::Routine LoadBundle(std::shared_ptr<BundleLoadJob> job) {
  // A reference into the job, valid across every yield because the coroutine holds `job` by value.
  // Taking the job by reference would leave it dangling once StartBundleLoad returns.
  const auto& request = job->request;
  while (!request->IsDone() && !job->load->IsDone()) {
    // Looked at on each pass besides the WillDeinitialize handler, so a routine that still runs
    // during the stop gives up too.
    if (Core::IsDeinitializing()) {
      job->Abandon();
      co_return;
    }
    request->SetProgress(job->load->Progress());
    co_yield nullptr;
  }
  // Ended elsewhere, as by Abandon, which has already seen to the unloading; the bundle must not
  // be set on a finished request.
  if (request->IsDone()) co_return;
  request->SetBundle(job->load->Bundle());
  if (!request->Bundle()) {
    Log::Error(job->load->Error());
    FailBundleLoad(*request);
    co_return;
  }
  request->SetStatusCode(AssetsRequestStatusCode::Success);
  request->Finish(true);
}

void StartBundleLoad(const std::shared_ptr<BundleRequest>& request, const std::string& relativePath,
                     TargetDirectory targetDirectory) {
  // Without a host nobody would take the bundle: the load does not start.
  const auto& host = Core::SceneBehaviourHost();
  // Host and path are checked before anything is started or kept alive, so this failure has
  // nothing to undo.
  const std::optional<std::string> path = FileUtility::GetGlobalPathToFile(relativePath, targetDirectory);
  if (!host || !path) {
    if (!host) Log::Error("No scene host service runs bundle loads.");
    FailBundleLoad(*request);
    return;
  }
  if (targetDirectory == Cache::CacheTargetDirectory) Cache::MarkAccessed(relativePath, targetDirectory);
  request->KeepAliveUntilDone();
  auto job = std::make_shared<BundleLoadJob>(BundleLoadJob{request, Engine::AssetBundle::LoadFromFileAsync(*path), {}});
  // Weak, because the job owns this connection and a shared pointer would make the two keep each
  // other alive.
  job->stop = Core::WillDeinitialize.Connect([weak = std::weak_ptr<BundleLoadJob>(job)] {
    if (const auto j = weak.lock(); j && !j->request->IsDone()) j->Abandon();
  });
  // A host whose object is gone runs nothing: the request must not wait for a routine that never runs.
  if (!host->StartRoutine(LoadBundle(job)).IsRunning() && !request->IsDone()) {
    // A routine that finished at once is not running either, but its request is done and does not
    // get here.
    Log::Error("The scene host could not run the load of the bundle " + relativePath + ".");
    // The engine load began before the routine was offered to the host, so its bundle still has to
    // be dropped.
    UnloadWhenDone(job->load);
    FailBundleLoad(*request);
  }
}

}  // namespace

void AssetsResourcesLoader::DownloadFromRemote(IAssetFileDownloadRequest& request,
                                               IAssetFileDownloadRequest::ProgressCallback downloadProgressChangedTo,
                                               IAssetFileDownloadRequest::RequestCallback downloadSucceeded,
                                               IAssetFileDownloadRequest::RequestCallback downloadFailed) {
  request.StartDownload(std::move(downloadProgressChangedTo), std::move(downloadSucceeded), std::move(downloadFailed));
}

void AssetsResourcesLoader::LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request,
                                                 const std::string& relativePath, TargetDirectory targetDirectory) {
  // A finished request keeps its outcome; loading again needs a new one.
  if (!request || request->IsDone()) return;
  request->SetState(AssetRequestState::Loading);
  if (auto texture = std::dynamic_pointer_cast<TextureRequest>(request)) {
    LoadTexture(*texture, relativePath, targetDirectory);
  } else if (auto bundle = std::dynamic_pointer_cast<BundleRequest>(request)) {
    StartBundleLoad(bundle, relativePath, targetDirectory);
  } else {
    // Nothing is loading for a plain AssetRequest, so Loading is taken back before the error is
    // raised.
    request->SetState(AssetRequestState::Idle);
    Exceptions::Throw(
        std::invalid_argument(std::string("Unsupported AssetRequest type: ") + typeid(*request).name() + "."));
  }
}

void AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                              const std::string& relativeSavePath,
                                                              const std::string& url, std::uint32_t version,
                                                              int timeout, std::function<void()> downloadEnded) {
  // Held from here through the load that follows; Finish or a cancel lets go.
  request->KeepAliveUntilDone();
  request->SetState(AssetRequestState::Downloading);
  auto download = std::make_shared<AssetFileDownloadRequest>(url, relativeSavePath, version, timeout);
  request->SetFileDownloadRequest(download);
  // The request owns the download and the download owns these callbacks, so a strong reference
  // would close a cycle.
  const std::weak_ptr<AssetRequest> weak = request;
  // Shared so that both outcome callbacks, and copies of them, use one function object; it may be
  // empty.
  auto ended = std::make_shared<std::function<void()>>(std::move(downloadEnded));
  download->StartDownload(
      [weak](float progress) {
        if (const auto r = weak.lock(); r && !r->IsDone()) r->SetProgress(progress);
      },
      [weak, ended](IAssetFileDownloadRequest&) {
        // Runs before the request is looked at, so the caller hears of the end even when the
        // request was cancelled or is gone.
        if (*ended) (*ended)();
        const auto r = weak.lock();
        if (!r || r->IsDone()) return;
        // The cast fits because this function set the download. Its path now carries the
        // extension: saved at "a/b" as a .png, it reads "a/b.png", which `relativeSavePath` would
        // not give.
        const auto* file = dynamic_cast<const AssetFileDownloadRequest*>(r->FileDownloadRequest().get());
        LoadResourceFromFile(r, file->RelativeSavePath(), Cache::CacheTargetDirectory);
      },
      [weak, ended](IAssetFileDownloadRequest& failed) {
        if (*ended) (*ended)();
        const auto r = weak.lock();
        if (!r || r->IsDone()) return;  // a cancel has finished it already
        // The error goes in before Finish, which keeps the download's status only when the text is
        // not empty.
        r->SetError(failed.Error());
        r->SetStatusCode(failed.StatusCode());
        r->SetState(AssetRequestState::Idle);
        r->Finish(false);
      });
}

}  // namespace Halvorn::Assets
