// Downloads one URL into the asset cache of the given data folder, keeps it a moment, deletes the
// entry and downloads it again, until it is killed; the assets crash test runs it.

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "engine/files/ApplicationPaths.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/assets/cache/AssetsUtility.h"
#include "framework/assets/cache/Cache.h"
#include "framework/assets/requests/AssetFileDownloadRequest.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/threads/ThreadUtility.h"

int main(int argc, char** argv) {
  using namespace Halvorn;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <data folder> <url>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  Engine::Paths::Set({folder / "content", folder, folder / "cache"});
  Hostix::Application::CacheRuntimeValues(true);
  Utility::ThreadUtility::SetMainThreadId();
  Assets::RegisterAssetsTypes();
  const std::string url = argv[2];
  const std::string base = Assets::AssetsUtility::GetTemporaryBasePath(url);
  for (;;) {
    Assets::Cache::DeleteFile(base, false);
    auto request = std::make_shared<Assets::AssetFileDownloadRequest>(url, base, 1, 0);
    request->StartDownload();
    while (!request->IsDone()) {
      Utility::ThreadUtility::InvokeAwaitingCallbacks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A while with the entry whole, so that some kills find it so.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}
