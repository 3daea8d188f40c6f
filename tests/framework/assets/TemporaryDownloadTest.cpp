// Temporary resources through the started service: downloads from a local server into the cache
// with the extension the content type gives, versions that decide whether anything is
// transferred, failures that leave no file, and the request's own rules.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/assets/cache/AssetsUtility.h"
#include "framework/assets/requests/AssetFileDownloadRequest.h"
#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "tests/framework/assets/AssetsServiceFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Assets::AssetsRequestStatusCode;
using Assets::AssetsUtility;
using Assets::IAssetFileDownloadRequest;
using Severity = FilteredLogger::Severity;

// What one finished download reported.
struct Outcome {
  bool succeeded = false;
  bool done = false;
  int statusCode = -1;
  std::string error;
  std::string destination;
  std::string url;
  // Stays at -1 when the progress callback never ran, which a reported 0 could not be confused
  // with.
  float lastProgress = -1;
};

class TemporaryDownload : public Testing::AssetsServiceTest {
 protected:
  std::optional<Outcome> Download(const std::string& url, unsigned version) {
    std::optional<Outcome> outcome;
    float progress = -1;
    // Builds the success and the failure callback from one body. `ok` is captured by value because
    // it is a parameter that ends when `record` returns, while the outcome and the progress are
    // shared by reference with the waiting function.
    auto record = [&](bool ok) {
      return [&, ok](IAssetFileDownloadRequest& request) {
        // The values are copied out of the request, so tests can look at them after the callback
        // has returned.
        outcome = Outcome{ok,
                          request.IsDone(),
                          request.StatusCode(),
                          request.Error(),
                          request.DestinationPath(),
                          request.FileUrl(),
                          progress};
      };
    };
    Service()->DownloadTemporaryResource(
        url, version, [&](float p) { progress = p; }, record(true), record(false));
    EXPECT_TRUE(RunUntil([&] { return outcome.has_value(); })) << "no answer for " << url;
    return outcome;
  }
  // Relative to the data folder and without an extension; callers append ".meta" or the extension
  // they expect.
  std::string Base(const std::string& url) const { return AssetsUtility::GetTemporaryBasePath(url); }
};

struct TypeCase {
  const char* name;
  std::string file;
  std::string contentType;
  std::string extension;
};
std::string CaseName(const TypeCase& c) { return c.name; }
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

// The extension follows the content type and not the file name: "photo.jpeg" is stored as .jpg,
// and "odd.png" gets no extension because its content type carries a parameter.
const TypeCase kTypeCases[] = {
    {"PngGetsPng", "banner.png", "image/png", ".png"},
    {"JpegGetsJpg", "photo.jpeg", "image/jpeg", ".jpg"},
    {"ParameterGivesNone", "odd.png", "image/png; charset=binary", ""},
    {"BundleGivesNone", "levels.bundle", "application/octet-stream", ""},
};

class DownloadedContentType : public TemporaryDownload, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DownloadedContentType, NamesTheCachedFileAndItsMetadata) {
  const TypeCase& c = GetParam();
  ASSERT_TRUE(Start());
  // The body holds the file name, so a mix-up between cached files would show in the comparison.
  server_.Serve(c.file, "the bytes of " + c.file, c.contentType);
  const std::string url = server_.FileUrl(c.file);
  const auto outcome = Download(url, 1);
  ASSERT_TRUE(outcome && outcome->succeeded) << (outcome ? outcome->error : "");
  const std::string base = Base(url);
  EXPECT_EQ(outcome->destination, Data(base + c.extension).string());
  EXPECT_EQ(outcome->statusCode, AssetsRequestStatusCode::Success);
  EXPECT_FLOAT_EQ(outcome->lastProgress, 1.0f);
  EXPECT_EQ(Read(base + c.extension), "the bytes of " + c.file);
  // Compared as exact text, so the order of the keys and the absence of spaces count too. The
  // content type is kept whole even where it gives no extension: "odd.png" is recorded with
  // "image/png; charset=binary" and an empty extension.
  EXPECT_EQ(Read(base + ".meta"),
            R"({"fileVersion":1,"mimeType":")" + c.contentType + R"(","fileExtension":")" + c.extension + R"("})");
  EXPECT_EQ(Service()->GetCachedTemporaryResourcePath(url), Data(base + c.extension).string());
}

INSTANTIATE_TEST_SUITE_P(Types, DownloadedContentType, ::testing::ValuesIn(kTypeCases), Testing::NameOfCase{});

TEST_F(TemporaryDownload, BannerIsCachedUnderItsStemAndHash) {
  ASSERT_TRUE(Start());
  server_.Serve("banner.png", "png", "image/png");
  const std::string url = server_.FileUrl("banner.png");
  ASSERT_TRUE(Download(url, 1)->succeeded);
  const std::int64_t hash = AssetsUtility::GetUrlHash(url);
  // The hash is signed, but the file name carries it without the sign: a hash of -42 would give
  // Temp/banner_42.
  const std::string base = "Temp/banner_" + std::to_string(hash < 0 ? -hash : hash);
  EXPECT_EQ(Read(base + ".meta"), R"({"fileVersion":1,"mimeType":"image/png","fileExtension":".png"})");
  EXPECT_TRUE(Exists(base + ".png"));
}

TEST_F(TemporaryDownload, VersionsDecideWhetherAnythingIsTransferred) {
  ASSERT_TRUE(Start());
  server_.Serve("a.png", "first", "image/png");
  const std::string url = server_.FileUrl("a.png");
  ASSERT_TRUE(Download(url, 1)->succeeded);
  ASSERT_EQ(server_.FileRequests("a.png"), 1);

  // The same version again: served from the cache.
  auto again = Download(url, 1);
  ASSERT_TRUE(again->succeeded);
  EXPECT_EQ(again->destination, Data(Base(url) + ".png").string());
  EXPECT_EQ(server_.FileRequests("a.png"), 1);

  // Cached as 3, asked for 2: still no transfer, with the warning.
  Put(Base(url) + ".meta", R"({"fileVersion":3,"mimeType":"image/png","fileExtension":".png"})");
  EXPECT_TRUE(Download(url, 2)->succeeded);
  EXPECT_EQ(server_.FileRequests("a.png"), 1);
  EXPECT_TRUE(Logged(Severity::Warning, "Cached resource for URL '" + url +
                                            "' version is higher than required. It can cause unexpected error in "
                                            "future updates."));

  // Asked for 4: the old copy goes and a new one comes.
  server_.Serve("a.png", "fourth", "image/png");
  EXPECT_TRUE(Download(url, 4)->succeeded);
  // Of the four downloads, asked for as versions 1, 1, 2 and 4, only the first and the last
  // reached the server.
  EXPECT_EQ(server_.FileRequests("a.png"), 2);
  EXPECT_EQ(Read(Base(url) + ".png"), "fourth");
  EXPECT_EQ(Read(Base(url) + ".meta"), R"({"fileVersion":4,"mimeType":"image/png","fileExtension":".png"})");
  EXPECT_TRUE(Service()->IsTemporaryResourceUpToDate(url, 4));
  // A cached version satisfies requests up to its own number, so 4 is enough for 4 but not for 5.
  EXPECT_FALSE(Service()->IsTemporaryResourceUpToDate(url, 5));
}

TEST_F(TemporaryDownload, ExtensionChangeReplacesTheEarlierFile) {
  ASSERT_TRUE(Start());
  server_.Serve("pic", "png", "image/png");
  const std::string url = server_.FileUrl("pic");
  ASSERT_TRUE(Download(url, 1)->succeeded);
  server_.Serve("pic", "jpg", "image/jpeg");
  // The higher version forces the transfer; asking for 1 again would return the cached .png.
  ASSERT_TRUE(Download(url, 2)->succeeded);
  // Metadata names one extension only, so a .png left behind would belong to no entry.
  EXPECT_FALSE(Exists(Base(url) + ".png"));
  EXPECT_EQ(Read(Base(url) + ".jpg"), "jpg");
}

struct FailureCase {
  const char* name;
  std::string path;
  int statusCode;
};
std::string CaseName(const FailureCase& c) { return c.name; }
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailureCases[] = {
    {"ServerError", "/err500", AssetsRequestStatusCode::ServerError},
    {"BodyCutShort", "/cut", AssetsRequestStatusCode::BadWebRequest},
    {"NotFound", "/files/none", AssetsRequestStatusCode::BadWebRequest},
};

class FailedDownload : public TemporaryDownload, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownload, FailsAndLeavesNoFile) {
  ASSERT_TRUE(Start());
  const std::string url = server_.Url(GetParam().path);
  const auto outcome = Download(url, 1);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->succeeded);
  EXPECT_TRUE(outcome->done);
  EXPECT_NE(outcome->statusCode, AssetsRequestStatusCode::Success);
  // A body that is cut short is only required not to report success; the other two cases must give
  // their exact code.
  if (GetParam().path != "/cut") {
    EXPECT_EQ(outcome->statusCode, GetParam().statusCode);
  }
  EXPECT_FALSE(outcome->error.empty());
  std::error_code ec;
  // Either the folder was never created or it is empty, which also rules out unfinished files and
  // metadata. The error code keeps the existence check from throwing.
  EXPECT_TRUE(!std::filesystem::exists(Data("Temp"), ec) || std::filesystem::is_empty(Data("Temp")));
  EXPECT_FALSE(Service()->GetCachedTemporaryResourcePath(url));
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedDownload, ::testing::ValuesIn(kFailureCases), Testing::NameOfCase{});

TEST_F(TemporaryDownload, FailedRedownloadOfAnOutdatedCopyLeavesNothingStale) {
  ASSERT_TRUE(Start());
  const std::string url = server_.Url("/err500");
  // Version 1 is outdated for the request for version 2, which the server answers with an error.
  // The old copy is not kept as a fallback: neither the file nor its metadata remains.
  PutEntry(Base(url), 1, "");
  EXPECT_FALSE(Download(url, 2)->succeeded);
  EXPECT_FALSE(Exists(Base(url) + ".meta"));
  EXPECT_FALSE(Exists(Base(url)));
}

TEST_F(TemporaryDownload, EmptyUrlFailsWithAFinishedRequest) {
  ASSERT_TRUE(Start());
  // An empty URL is still answered through the failure callback, so callers need no separate path
  // for it.
  const auto outcome = Download("", 1);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->succeeded);
  EXPECT_TRUE(outcome->done);
  EXPECT_EQ(outcome->statusCode, AssetsRequestStatusCode::BadWebRequest);
  EXPECT_EQ(outcome->error, "Invalid url ``.");
  EXPECT_EQ(outcome->url, "");
  // Progress reaches 1 on this failure too, and before the failure callback runs, so a full
  // progress is no sign of success.
  EXPECT_FLOAT_EQ(outcome->lastProgress, 1.0f);
  EXPECT_TRUE(Logged(Severity::Error, "Invalid url ``."));
}

TEST_F(TemporaryDownload, StartingTwiceIsOneError) {
  ASSERT_TRUE(Start());
  server_.Serve("twice", "x", "");
  // Built directly and not through the service, so that StartDownload can be called twice on the
  // same request.
  auto request = std::make_shared<Assets::AssetFileDownloadRequest>(server_.FileUrl("twice"), "Temp/twice", 1, 0);
  int succeeded = 0;
  request->StartDownload({}, [&](IAssetFileDownloadRequest&) { ++succeeded; }, {});
  // The second call only logs an error; it neither starts another transfer nor adds its callback.
  request->StartDownload({}, [&](IAssetFileDownloadRequest&) { ++succeeded; }, {});
  EXPECT_TRUE(Logged(Severity::Error, "The download process has already been started"));
  ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
  // A few more frames give a second callback the chance to arrive before the count is checked.
  RunFrames(5);
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(server_.FileRequests("twice"), 1);
  // Once the request is done, a further start is refused with a different message than during the
  // download.
  request->StartDownload();
  EXPECT_TRUE(Logged(Severity::Error, "The download process has already been finalized."));
}

TEST(AssetsRequestStatusCodes, FileDownloadCodesMapToRequestCodes) {
  // 102 and 2 are translated to other codes, while the codes in the loop pass through unchanged.
  EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(102), AssetsRequestStatusCode::ResourceSaveFailed);
  EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(2), AssetsRequestStatusCode::UnknownError);
  for (int kept : {0, 1, 100, 101, 400, 401, 500})
    EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(kept), kept);
  EXPECT_EQ(AssetsRequestStatusCode::GetMessage(499), "Client closed the request.");
  EXPECT_EQ(AssetsRequestStatusCode::GetMessage(402), "Already downloading the assets resource by another request.");
  // A code without a text gives no value rather than an empty message.
  EXPECT_EQ(AssetsRequestStatusCode::GetMessage(3), std::nullopt);
}

}  // namespace
}  // namespace Halvorn
