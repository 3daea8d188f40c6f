// The assets service as the special levels use it: files and bundles by address and version in
// the temporary cache, downloaded from a local server, reported through the callers' callbacks,
// found again by a later request and deleted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/AssetBundle.h"
#include "framework/assets/requests/AssetRequest.h"
#include "framework/core/Core.h"
#include "framework/core/services/IAssetsService.h"
#include "tests/framework/assets/AssetsServer.h"
#include "tests/framework/assets/BundleArchive.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Assets::IAssetFileDownloadRequest;
using Halvorn::Assets::IBundleRequest;

// What the callbacks of one DownloadTemporaryResource call saw.
struct Download {
  std::vector<float> progress;
  int succeeded = 0;
  int failed = 0;
  bool successful = false;
  std::string fileUrl;
  std::string destination;

  // True after either callback, so waiting on it also ends for a download that fails.
  bool Ended() const { return succeeded + failed > 0; }
};

// The members are public because the rows are lambdas outside the class that work on the fixture
// passed to them.
class AssetsServiceContract : public FrameworkContractTest,
                              public ::testing::WithParamInterface<ContractRow<AssetsServiceContract>> {
 public:
  // Releases bundles a row leaves loaded, such as the one read from the cache, so they do not
  // reach the next test.
  ~AssetsServiceContract() override { Engine::AssetBundle::UnloadAll(false); }

  static Halvorn::Assets::IAssetsService& Service() { return *Core::Assets(); }
  // The assertion leaves only this helper; the row that called it runs on.
  void StartNow() { ASSERT_TRUE(Start()) << "the framework did not start"; }

  // Starts a download whose callbacks write into `seen`.
  static void DownloadInto(Download& seen, const std::string& url, std::uint32_t version) {
    const auto record = [&seen](IAssetFileDownloadRequest& request) {
      seen.successful = request.IsSuccessful();
      seen.fileUrl = request.FileUrl();
      seen.destination = request.DestinationPath();
    };
    Service().DownloadTemporaryResource(
        url, version, [&seen](float progress) { seen.progress.push_back(progress); },
        [&seen, record](IAssetFileDownloadRequest& request) {
          ++seen.succeeded;
          record(request);
        },
        [&seen, record](IAssetFileDownloadRequest& request) {
          ++seen.failed;
          record(request);
        });
  }
  // Runs frames until one of the two end callbacks has come. Rows that check for an answer within
  // the call use DownloadInto instead.
  Download Fetch(const std::string& url, std::uint32_t version) {
    Download seen;
    DownloadInto(seen, url, version);
    EXPECT_TRUE(RunUntil([&] { return seen.Ended(); })) << "the download never ended";
    return seen;
  }
  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty text.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  Halvorn::Testing::AssetsServer server_;
};

// Each row is a name and a walk through one operation. The walks share nothing, since GoogleTest
// builds a new fixture for each.
const std::vector<ContractRow<AssetsServiceContract>> kAssetsRows = {
    {"DownloadTemporaryResourceOfAnEmptyUrlFailsAtOnce",
     [](AssetsServiceContract& t) {
       t.StartNow();
       // Clears the messages of the framework's start, so the count below covers this call only.
       t.log_.Clear();
       Download seen;
       AssetsServiceContract::DownloadInto(seen, "", 1);
       EXPECT_EQ(seen.failed, 1) << "at once, before the call returns";
       EXPECT_EQ(seen.succeeded, 0);
       EXPECT_FALSE(seen.successful);
       // Even a failure reports full progress, once, so a progress display still reaches its end.
       EXPECT_EQ(seen.progress, std::vector<float>{1.0f});
       EXPECT_EQ(t.Count(Severity::Error, "Invalid url ``."), 1);
     }},
    {"DownloadTemporaryResourceFetchesTheFileIntoTheTemporaryCache",
     [](AssetsServiceContract& t) {
       t.server_.Serve("level.json", R"({"level":1})", "application/json");
       const std::string url = t.server_.FileUrl("level.json");
       t.StartNow();
       t.log_.Clear();
       const Download seen = t.Fetch(url, 3);
       EXPECT_EQ(seen.succeeded, 1);
       EXPECT_EQ(seen.failed, 0);
       EXPECT_TRUE(seen.successful);
       EXPECT_EQ(seen.fileUrl, url);
       EXPECT_EQ(AssetsServiceContract::Read(seen.destination), R"({"level":1})");
       ASSERT_FALSE(seen.progress.empty());
       EXPECT_EQ(seen.progress.back(), 1.0f);
       EXPECT_TRUE(t.Logged(Severity::Info, "Downloading resource \"" + url + "\" from remote server..."));
       // The cache is keyed by address and version together: 3 is up to date after this download,
       // while 4 would need a new one.
       EXPECT_TRUE(t.Service().IsTemporaryResourceUpToDate(url, 3));
       EXPECT_FALSE(t.Service().IsTemporaryResourceUpToDate(url, 4)) << "another version is not cached";
     }},
    {"DownloadTemporaryResourceOfACachedVersionSucceedsAtOnce",
     [](AssetsServiceContract& t) {
       t.server_.Serve("level.json", "cached", "application/json");
       const std::string url = t.server_.FileUrl("level.json");
       t.StartNow();
       const Download first = t.Fetch(url, 3);
       ASSERT_TRUE(first.successful);
       Download again;
       // DownloadInto runs no frame, so the success has to be reported inside the call. Fetch
       // would hide the difference.
       AssetsServiceContract::DownloadInto(again, url, 3);
       EXPECT_EQ(again.succeeded, 1) << "before the call returns";
       EXPECT_TRUE(again.successful);
       EXPECT_EQ(again.progress, std::vector<float>{1.0f});
       EXPECT_EQ(again.destination, first.destination);
       // Counted at the server, which proves that the second answer came from the cache and not
       // from a quick second download.
       EXPECT_EQ(t.server_.FileRequests("level.json"), 1) << "nothing downloaded again";
     }},
    {"DownloadTemporaryResourceReportsAFailedDownload",
     [](AssetsServiceContract& t) {
       t.StartNow();
       // Nothing is served under this name, so the request reaches the server and fails there,
       // unlike the empty address that is refused at once.
       const std::string url = t.server_.FileUrl("missing.json");
       const Download seen = t.Fetch(url, 1);
       EXPECT_EQ(seen.failed, 1);
       EXPECT_EQ(seen.succeeded, 0);
       EXPECT_FALSE(seen.successful);
       EXPECT_FALSE(t.Service().IsTemporaryResourceUpToDate(url, 1));
     }},
    {"DeleteTemporaryResourceRemovesTheFileAndItsMetadata",
     [](AssetsServiceContract& t) {
       t.server_.Serve("level.json", "to delete", "application/json");
       const std::string url = t.server_.FileUrl("level.json");
       t.StartNow();
       const Download seen = t.Fetch(url, 2);
       ASSERT_TRUE(seen.successful);
       // Taken from the destination before the delete. The metadata lie in the same folder, so
       // checking only the file would miss them if they stayed behind.
       const std::filesystem::path folder = std::filesystem::path(seen.destination).parent_path();
       ASSERT_FALSE(std::filesystem::is_empty(folder));
       t.Service().DeleteTemporaryResource(url);
       EXPECT_FALSE(t.Service().IsTemporaryResourceUpToDate(url, 2));
       EXPECT_FALSE(std::filesystem::exists(seen.destination));
       // Either outcome will do: the folder may go as well or stay behind empty.
       EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder))
           << "the metadata goes with the file";
     }},
    {"LoadTemporaryBundleDownloadsThenLoadsAndLaterLoadsFromTheCache",
     [](AssetsServiceContract& t) {
       t.server_.Serve("levels.bundle", Halvorn::Testing::BuildBundle("levels", {{"Levels/One.json", R"({"n":1})"}}),
                       "application/zip");
       const std::string url = t.server_.FileUrl("levels.bundle");
       t.StartNow();
       t.log_.Clear();
       int ended = 0;
       auto request = t.Service().LoadTemporaryBundle(url, 1, [&](IBundleRequest&) { ++ended; }, {});
       ASSERT_NE(request, nullptr);
       ASSERT_TRUE(t.RunUntil([&] { return ended > 0; }));
       EXPECT_TRUE(request->IsSuccessful()) << request->Error();
       ASSERT_NE(request->Bundle(), nullptr);
       EXPECT_TRUE(t.Logged(Severity::Info, "Will download resource '" + url + "' from remote server."));
       // Unloaded so that the second request has to load the bundle again from the cached file.
       request->Bundle()->Unload(false);

       // Cleared so that the cache message below can only belong to the second request.
       t.log_.Clear();
       int endedAgain = 0;
       auto cached = t.Service().LoadTemporaryBundle(url, 1, [&](IBundleRequest&) { ++endedAgain; }, {});
       ASSERT_TRUE(t.RunUntil([&] { return endedAgain > 0; }));
       EXPECT_TRUE(cached->IsSuccessful()) << cached->Error();
       EXPECT_NE(cached->Bundle(), nullptr);
       EXPECT_TRUE(t.Logged(Severity::Info, "Will load resource '" + url + "' from local cache under path '"));
       EXPECT_EQ(t.server_.FileRequests("levels.bundle"), 1);
       // Both counters are read at the end, so a second request that also called the first one's
       // callback would show.
       EXPECT_EQ(ended, 1);
       EXPECT_EQ(endedAgain, 1);
     }},
    {"LoadTemporaryBundleEndsAlsoWhenItFails",
     [](AssetsServiceContract& t) {
       t.StartNow();
       int ended = 0;
       auto request = t.Service().LoadTemporaryBundle(t.server_.FileUrl("missing.bundle"), 1,
                                                      [&](IBundleRequest&) { ++ended; }, {});
       ASSERT_TRUE(t.RunUntil([&] { return ended > 0; }));
       // Runs on after the end, to catch a callback that comes a second time.
       t.frames_.Run(3);
       EXPECT_EQ(ended, 1);
       EXPECT_FALSE(request->IsSuccessful());
       EXPECT_EQ(request->Bundle(), nullptr);
     }},
    {"CancelDownloadEndsARequestThatIsDownloading",
     [](AssetsServiceContract& t) {
       t.StartNow();
       int ended = 0;
       auto request = t.Service().LoadTemporaryBundle(t.server_.Url("/drip"), 1, [&](IBundleRequest&) { ++ended; }, {});
       // Cancelling has to meet a transfer under way, so the row waits for that state instead of
       // counting frames.
       ASSERT_TRUE(t.RunUntil([&] { return request->State() == Halvorn::Assets::AssetRequestState::Downloading; }));
       request->CancelDownload();
       ASSERT_TRUE(t.RunUntil([&] { return ended > 0; }));
       // The transfer's own end comes later and changes nothing.
       const auto download = std::dynamic_pointer_cast<Halvorn::Assets::AssetRequest>(request)->FileDownloadRequest();
       ASSERT_NE(download, nullptr);
       // The cancelled request ends before its transfer does. Waiting for the transfer and a few
       // frames more gives its late end the chance to call back again or to turn the request into
       // a success.
       ASSERT_TRUE(t.RunUntil([&] { return download->IsDone(); }));
       t.frames_.Run(3);
       EXPECT_EQ(ended, 1);
       EXPECT_TRUE(request->IsDone());
       EXPECT_FALSE(request->IsSuccessful());
       EXPECT_EQ(request->Bundle(), nullptr);
     }},
};

// The one body for all rows; the row's name tells which operation failed.
TEST_P(AssetsServiceContract, Operation) { GetParam().walk(*this); }

INSTANTIATE_TEST_SUITE_P(Operations, AssetsServiceContract, ::testing::ValuesIn(kAssetsRows),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
