// Loading downloaded files: textures decoded to their size, files that are no image, bundles
// loaded over several frames and kept by name, hostile archives refused, a load cut off by the
// framework's stop, and a cancel while downloading.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/resources/AssetBundle.h"
#include "engine/resources/DataAsset.h"
#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "framework/assets/requests/AssetsResourcesLoader.h"
#include "tests/framework/assets/AssetsServiceFixture.h"
#include "tests/framework/assets/BundleArchive.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Assets::AssetsRequestStatusCode;
using Assets::AssetsResourcesLoader;
using Assets::IBundleRequest;
using Assets::ITextureRequest;
using Testing::BuildBundle;
using Testing::BuildZip;

// Drives the running assets service from end to end against a local HTTP server. A test puts bytes
// under a name, asks the service for them as a texture or a bundle, and runs frames until the
// request is done, because results reach it only while frames run. The callbacks add to counters
// owned by the test, which is how it sees that a request finishes exactly once. The parameterised
// suites derive from this fixture and feed the same two helpers with image formats and with broken
// archives.
class AssetLoad : public Testing::AssetsServiceTest {
 protected:
  // EXPECT and not ASSERT, because the ASSERT macros return from the function and a constructor
  // cannot do that.
  AssetLoad() { EXPECT_TRUE(Start()); }

  // The callback holds `finished` by reference, so the caller's counter must live as long as the
  // request can still call back. The version asked for is fixed at 1, so a second call with the
  // same name finds the first download in the cache.
  std::shared_ptr<ITextureRequest> Texture(const std::string& name, int& finished) {
    auto request = Service()->LoadTemporaryTexture(server_.FileUrl(name), 1, [&](ITextureRequest&) { ++finished; }, {});
    EXPECT_TRUE(RunUntil([&] { return request->IsDone(); }));
    // Frames beyond the end of the request give a wrongly repeated callback the chance to show up
    // in the counter.
    RunFrames(3);
    return request;
  }
  std::shared_ptr<IBundleRequest> Bundle(const std::string& name, int& finished, int& progressUpdates) {
    auto request = Service()->LoadTemporaryBundle(
        server_.FileUrl(name), 1, [&](IBundleRequest&) { ++finished; }, [&](IBundleRequest&) { ++progressUpdates; });
    EXPECT_TRUE(RunUntil([&] { return request->IsDone(); }));
    RunFrames(3);
    return request;
  }
};

struct ImageCase {
  const char* name;
  // Chooses both the encoder used for the served bytes and the content type sent with them.
  bool jpeg;
  int width;
  int height;
};
std::string CaseName(const ImageCase& c) { return c.name; }
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

// Width and height differ in both cases, so a decoder that swapped them would fail.
const ImageCase kImageCases[] = {{"Png", false, 7, 5}, {"Jpeg", true, 16, 9}};

// WithParamInterface rather than TestWithParam, since AssetLoad already brings in the Test base
// class.
class TextureLoad : public AssetLoad, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(TextureLoad, DecodesToItsSize) {
  const ImageCase& c = GetParam();
  // The name has no extension, so nothing in the URL tells the format.
  server_.Serve("pic", Image(c.width, c.height, c.jpeg), c.jpeg ? "image/jpeg" : "image/png");
  int finished = 0;
  const auto request = Texture("pic", finished);
  ASSERT_TRUE(request->IsSuccessful()) << request->Error();
  ASSERT_TRUE(request->LoadedTexture());
  EXPECT_EQ(request->LoadedTexture()->Width(), c.width);
  EXPECT_EQ(request->LoadedTexture()->Height(), c.height);
  EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::Success);
  EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureLoad, ::testing::ValuesIn(kImageCases), Testing::NameOfCase{});

// The content type is a known image type and the transfer succeeds, so the failure comes from
// decoding and is reported as ResourceLoadFailed.
TEST_F(AssetLoad, TextThatClaimsToBeAnImageFailsOnce) {
  server_.Serve("fake.png", "this is no picture", "image/png");
  int finished = 0;
  const auto request = Texture("fake.png", finished);
  EXPECT_FALSE(request->IsSuccessful());
  EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ResourceLoadFailed);
  EXPECT_EQ(request->Error(), AssetsResourcesLoader::TextureError);
  EXPECT_FALSE(request->LoadedTexture());
  EXPECT_EQ(finished, 1);
}

TEST_F(AssetLoad, CachedTextureLoadsWithoutTransfer) {
  server_.Serve("pic.png", Image(3, 2), "image/png");
  int finished = 0;
  ASSERT_TRUE(Texture("pic.png", finished)->IsSuccessful());
  const auto second = Texture("pic.png", finished);
  EXPECT_TRUE(second->IsSuccessful());
  // Two loads but one request at the server: the second came from the cache. It still calls back,
  // which brings the shared counter to 2.
  EXPECT_EQ(server_.FileRequests("pic.png"), 1);
  EXPECT_EQ(finished, 2);
}

TEST_F(AssetLoad, BundleLoadsOverFramesAndIsFoundByName) {
  server_.Serve(
      "levels.bundle",
      BuildBundle("levels",
                  {{"Levels/One.json", R"({"n": 1})"}, {"Levels/Two.json", R"({"n": 2})"}, {"Cars/Red.txt", "red"}}),
      "application/octet-stream");
  int finished = 0;
  int progress = 0;
  const auto request = Bundle("levels.bundle", finished, progress);
  ASSERT_TRUE(request->IsSuccessful()) << request->Error();
  EXPECT_EQ(finished, 1);
  EXPECT_GE(progress, 4);  // one per entry and the end
  ASSERT_TRUE(request->Bundle());
  // The lookup by name and the request must give the same object, not two loads of one archive.
  EXPECT_EQ(Engine::AssetBundle::Find("levels"), request->Bundle());
  EXPECT_EQ(request->Bundle()->EntryNames(),
            (std::vector<std::string>{"Levels/One.json", "Levels/Two.json", "Cars/Red.txt"}));
  std::string error;
  const auto bytes = request->Bundle()->ReadEntry("Cars/Red.txt", error);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "red");

  // The same bundle again: one of its name is loaded already.
  int finishedAgain = 0;
  // The first bundle is still loaded under "levels", so this load fails although the archive is
  // sound. `progress` is only passed along here and is not checked again.
  const auto again = Bundle("levels.bundle", finishedAgain, progress);
  EXPECT_FALSE(again->IsSuccessful());
  EXPECT_EQ(again->StatusCode(), AssetsRequestStatusCode::ResourceLoadFailed);
  EXPECT_EQ(again->Error(), AssetsResourcesLoader::BundleError);
  EXPECT_EQ(finishedAgain, 1);

  // Unloading frees the name at once, even while the request object is still alive.
  request->Bundle()->Unload(false);
  EXPECT_FALSE(Engine::AssetBundle::Find("levels"));
}

TEST_F(AssetLoad, StoppingTheFrameworkMidLoadEndsTheBundleWith499) {
  Testing::BundleEntries entries;
  // Fifty entries keep the load going over enough frames to be caught in the Loading state;
  // RunUntil tests its condition before each frame.
  for (int i = 0; i < 50; ++i) entries.emplace_back("e" + std::to_string(i), "x");
  server_.Serve("big.bundle", BuildBundle("big", entries), "application/octet-stream");
  int finished = 0;
  auto request =
      Service()->LoadTemporaryBundle(server_.FileUrl("big.bundle"), 1, [&](IBundleRequest&) { ++finished; }, {});
  ASSERT_TRUE(RunUntil([&] { return request->State() == Assets::AssetRequestState::Loading; }));
  // The stop must come while the request is Loading. The request then ends as closed by the
  // client, with its callback run once and no bundle handed out.
  Stop();
  RunFrames(3);
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
  EXPECT_FALSE(request->Bundle());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Engine::AssetBundle::Find("big"));
  // The engine's load runs to its end meanwhile; what it brings does not stay loaded.
  RunFrames(60);
  EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_EQ(finished, 1);
}

TEST_F(AssetLoad, WhileRunningTheEnginesBundleLoadsGoThroughTheService) {
  Put("Local/levels.bundle", BuildBundle("levels", {{"Levels/One.json", R"({"n": 1})"}}));
  // Calls the engine directly instead of the service, on a file already on disk, so no download is
  // involved.
  const auto request = Engine::AssetBundle::LoadFromFileAsync(Data("Local/levels.bundle").string());
  EXPECT_FALSE(request->IsDone());
  ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
  ASSERT_TRUE(request->Bundle()) << request->Error();
  EXPECT_EQ(Engine::AssetBundle::Find("levels"), request->Bundle());

  Stop();
  // With the framework stopped there is nothing to carry the load on, so the request comes back
  // already done and holding its error; no frame has to run.
  const auto afterStop = Engine::AssetBundle::LoadFromFileAsync(Data("Local/levels.bundle").string());
  EXPECT_TRUE(afterStop->IsDone());
  EXPECT_NE(afterStop->Error().find("no bundle loader"), std::string::npos) << afterStop->Error();
}

struct ArchiveCase {
  const char* name;
  // A function and not the finished bytes, so the large archives are built when their test runs
  // and not while static data is set up. The lambdas capture nothing, which lets them convert to
  // this pointer type.
  std::string (*build)();
};
std::string CaseName(const ArchiveCase& c) { return c.name; }
void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.name; }

const ArchiveCase kArchiveCases[] = {
    {"EntryClimbsOut",
     [] {
       return BuildBundle("evil", {{"../x", "escape"}});
     }},
    {"AbsoluteEntry",
     [] {
       return BuildBundle("evil", {{"/etc/x", "escape"}});
     }},
    {"FiveThousandEntries",
     [] {
       Testing::BundleEntries entries;
       // The entries are empty: here the number of entries is the problem, not their size.
       for (int i = 0; i < 5000; ++i) entries.emplace_back("e" + std::to_string(i), "");
       return BuildBundle("many", entries);
     }},
    {"ThreeHundredMebibytesOfZeros",
     [] {
       // 300 << 20 is 314,572,800 bytes. Zeros deflate to a small fraction of that, so the
       // download is small and only unpacking would be huge.
       return BuildBundle("bomb", {{"zeros", std::string(std::size_t{300} << 20, '\0')}});
     }},
    {"NoManifest",
     [] {
       // Uses BuildZip directly, as BuildBundle would add a manifest.
       return BuildZip({{"a.txt", "a"}});
     }},
    {"ListsAMissingEntry",
     [] {
       // The manifest is valid JSON, but the zip has no entry called "gone".
       return BuildZip({{"bundle.json", R"({"name": "x", "entries": ["gone"]})"}});
     }},
    {"NoZipAtAll", [] { return std::string("plain text"); }},
};

class HostileArchive : public AssetLoad, public ::testing::WithParamInterface<ArchiveCase> {};

// The server delivers each archive normally, so it is the load that must refuse it, with one
// callback and nothing left registered.
TEST_P(HostileArchive, FailsTheLoadWith200) {
  server_.Serve("hostile.bundle", GetParam().build(), "application/octet-stream");
  int finished = 0;
  int progress = 0;
  const auto request = Bundle("hostile.bundle", finished, progress);
  EXPECT_FALSE(request->IsSuccessful());
  EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ResourceLoadFailed);
  EXPECT_EQ(finished, 1);
  // The entry "../x", unpacked in a folder directly below the data folder, would land here.
  EXPECT_FALSE(Exists("x"));
  EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

INSTANTIATE_TEST_SUITE_P(Archives, HostileArchive, ::testing::ValuesIn(kArchiveCases), Testing::NameOfCase{});

TEST_F(AssetLoad, CancelWhileDownloadingEndsOnceWith499) {
  int finished = 0;
  // "/drip" sends chunks until the server shuts down, so the request cannot finish by itself
  // before the cancel.
  auto request = Service()->LoadTemporaryTexture(server_.Url("/drip"), 1, [&](ITextureRequest&) { ++finished; }, {});
  ASSERT_EQ(request->State(), Assets::AssetRequestState::Downloading);
  RunFrames(5);
  // The cancel takes effect within the call: status, error and IsDone are checked before another
  // frame runs.
  request->CancelDownload();
  EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
  EXPECT_EQ(request->Error(), "Client closed the request.");
  EXPECT_TRUE(request->IsDone());
  // The download's own failure comes later and changes nothing.
  RunFrames(100);
  EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
  EXPECT_EQ(finished, 1);
  // Cancelling a request that has ended only logs a warning; the status stays and the callback is
  // not run again.
  request->CancelDownload();
  EXPECT_TRUE(
      Logged(FilteredLogger::Severity::Warning, "Cannot cancel request which is currently not downloading file."));
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace Halvorn
