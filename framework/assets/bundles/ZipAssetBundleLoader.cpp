/*
 * Loads a zip bundle from disk and spreads its unpacking over several frames. LoadFromFileAsync
 * has OpenArchive check the size, read the whole file and open it, then returns a request that is
 * either finished already with an error or carried on by a handler in the Motion slot. That
 * handler shares ownership of the request and the load, so the work goes on even if the caller
 * drops the request.
 */
#include "framework/assets/bundles/ZipAssetBundleLoader.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/files/FileRead.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Halvorn::Assets {
namespace {

std::unique_ptr<ZipBundleLoad> OpenArchive(const std::string& path, std::string& error) {
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (code) {
    error = "it cannot be read: " + code.message();
    return nullptr;
  }
  // Checked before the read, so that an oversized file is not pulled into memory first.
  if (size > ZipAssetBundleLoader::MaxArchiveBytes) {
    error = "the file holds " + std::to_string(size) + " bytes, more than a bundle may";
    return nullptr;
  }
  std::optional<std::vector<std::uint8_t>> bytes = Engine::ReadFileBytes(path);
  if (!bytes) {
    error = "it cannot be read";
    return nullptr;
  }
  return ZipBundleLoad::Open(std::move(*bytes), error);
}

}  // namespace

std::shared_ptr<Engine::AssetBundleLoadRequest> ZipAssetBundleLoader::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<Engine::AssetBundleLoadRequest>();
  std::string error;
  std::shared_ptr<ZipBundleLoad> load = OpenArchive(path, error);
  Engine::SceneManager* scenes = Engine::SceneManager::CurrentOrNull();
  if (load && !scenes) error = "no scene system runs the frames it loads over";
  if (!load || !scenes) {
    request->Finish(nullptr, "The bundle " + path + " cannot be loaded: " + error);
    return request;
  }
  // The handler holds its own connection and lets go of it, and so of itself, once done.
  auto connection = std::make_shared<Engine::Connection>();
  const std::int64_t startFrame = Engine::Time::FrameCount();
  *connection = scenes->Slots().At(Engine::FrameSlot::Motion).Connect([connection, request, load, startFrame] {
    // A load started in frame 100 may still meet that frame's Motion slot; the first entry then
    // waits for frame 101.
    if (Engine::Time::FrameCount() <= startFrame) return;
    load->Step();
    request->SetProgress(load->Progress());
    if (!load->IsDone()) return;
    // Disconnecting may free this handler: only locals are used from here on.
    const auto keep = connection;
    const auto finished = load;
    const auto done = request;
    // Disconnect comes before Finish, so whatever Finish sets off finds the handler already
    // unhooked.
    keep->Disconnect();
    done->Finish(finished->Bundle(), finished->Error());
  });
  return request;
}

}  // namespace Halvorn::Assets
