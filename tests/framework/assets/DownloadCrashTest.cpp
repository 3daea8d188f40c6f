// A download killed at any moment leaves the cache whole or without the entry: a child process
// downloads from a slow local server and is killed with SIGKILL at a random moment, again and
// again; after each kill a fresh start of the framework finds either the complete file beside its
// metadata or no metadata at all, and no temporary file.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "framework/assets/cache/AssetsUtility.h"
#include "tests/framework/assets/AssetsServiceFixture.h"

namespace Halvorn {
namespace {

namespace fs = std::filesystem;

class DownloadCrash : public Testing::AssetsServiceTest {
 protected:
  void RunAndKill(const std::string& url, std::chrono::microseconds delay) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(HALVORN_ASSETS_DOWNLOAD_LOOP, HALVORN_ASSETS_DOWNLOAD_LOOP, folder_.c_str(), url.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
  }
  // Everything under the cache folders whose name marks an unfinished write.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const char* root : {"Temp", "AssetBundles"})
      if (fs::exists(Data(root)))
        for (const auto& entry : fs::recursive_directory_iterator(Data(root)))
          if (entry.path().extension() == ".part") found.push_back(entry.path().string());
    return found;
  }
};

TEST_F(DownloadCrash, KilledDownloadsLeaveWholeEntriesOrNone) {
  std::mt19937 random(12345);
  std::string body(128 * 1024, '\0');
  for (char& c : body) c = static_cast<char>(random());
  Testing::AssetsServer slow(8 * 1024);  // 16 chunks, a pause between them
  slow.Serve("creative.png", body, "image/png");
  const std::string url = slow.FileUrl("creative.png");
  const std::string base = Assets::AssetsUtility::GetTemporaryBasePath(url);

  int whole = 0;
  for (int run = 0; run < 100; ++run) {
    RunAndKill(url, std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 150000)(random)));
    ASSERT_TRUE(Start()) << "run " << run;
    const auto cached = Service()->GetCachedTemporaryResourcePath(url);
    if (Exists(base + ".meta")) {
      ASSERT_TRUE(cached) << "metadata without its file, run " << run;
      ASSERT_EQ(Read(base + ".png"), body) << "metadata beside a partial file, run " << run;
      ++whole;
    } else {
      ASSERT_FALSE(cached) << "run " << run;
    }
    EXPECT_TRUE(Temporaries().empty()) << "run " << run;
    NewProcess();
  }
  // A last start serves the complete file, downloading it again when it has to.
  ASSERT_TRUE(Start());
  std::optional<bool> done;
  Service()->DownloadTemporaryResource(
      url, 1, {}, [&](Assets::IAssetFileDownloadRequest&) { done = true; },
      [&](Assets::IAssetFileDownloadRequest&) { done = false; });
  ASSERT_TRUE(RunUntil([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_EQ(Read(base + ".png"), body);
  RecordProperty("wholeAfterKill", whole);
}

}  // namespace
}  // namespace Halvorn
