// Configured resources through the started service: variants chosen by the default variants,
// the argument errors of unknown names, a second request while one downloads, a shipped copy in
// the content folder that wins, an older cache location that is moved, and hostile values that
// are refused before any file is touched.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/render/Texture2D.h"
#include "framework/assets/requests/AssetsRequestStatusCode.h"
#include "framework/core/Exceptions.h"
#include "tests/framework/assets/AssetsServiceFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Assets::AssetsRequestStatusCode;
using Assets::ITextureRequest;
using Severity = FilteredLogger::Severity;

// Runs the started assets service against a local server that holds an 8x8 and a 4x4 image, so the
// width of a loaded texture tells which source it came from. The constructor writes a default
// configuration, and tests that need another one replace it before Start. Load runs frames until
// its request is done, and ArgumentError turns a refusal into its message. The request counts of
// the server then show whether an answer needed a transfer or came from the cache or the shipped
// copy.
class ConfiguredResource : public Testing::AssetsServiceTest {
 protected:
  ConfiguredResource() {
    server_.Serve("art-hd.png", Image(8, 8), "image/png");
    server_.Serve("art-sd.png", Image(4, 4), "image/png");
    // One path has a leading slash and the other has none, while the base URL ends in a slash.
    // Both spellings must reach the same folder of the server, which the request counts for the
    // two files confirm.
    Configure(R"("identifier": "hd", "serverRelativePath": "/art-hd.png")",
              R"("identifier": "sd", "serverRelativePath": "art-sd.png")");
  }
  // ArgumentError switches a setting that outlives the fixture, so it is put back here even when a
  // test ends early.
  ~ConfiguredResource() override { Exceptions::ResetForTests(); }

  // The resource "art" with two variants of the given members.
  void Configure(const std::string& hd, const std::string& sd) {
    // Callers pass only the members of each variant; the braces are added here. The resource
    // "slow" is present in every such configuration and has its own server entry at the root, so
    // "drip" is not looked up under /files/ as the art files are.
    SetSection(R"("serverConfig": {"url": ")" + server_.Url("/files/") + R"("}, "resources": [
        {"identifier": "art", "variants": [{)" +
               hd + "}, {" + sd + R"(}]},
        {"identifier": "slow", "defaultVariant": {"serverRelativePath": "drip",
                                                  "customServerConfig": {"url": ")" +
               server_.Url("") + R"("}}}])");
  }
  std::shared_ptr<ITextureRequest> Load(const std::string& variant) {
    auto request = variant.empty() ? Service()->LoadTexture("art") : Service()->LoadTexture("art", variant);
    // With throwing off, a refused name gives a null request. There is nothing to wait for then,
    // and the null goes on to the caller.
    if (request) {
      EXPECT_TRUE(RunUntil([&] { return request->IsDone(); }));
    }
    return request;
  }
  // The message of the argument error `call` raises.
  template <class F>
  static std::string ArgumentError(F&& call) {
    // Throwing is on only around the call, so the rest of a test sees the forms that do not throw.
    // An exception of another type would leave this function before the setting is turned off
    // again.
    Exceptions::SetThrowExceptions(true);
    // Stays in place when the call raises nothing, so a missing error shows up as a readable
    // mismatch.
    std::string message = "<none>";
    try {
      call();
    } catch (const std::invalid_argument& e) {
      message = e.what();
    }
    Exceptions::SetThrowExceptions(false);
    return message;
  }
};

TEST_F(ConfiguredResource, DefaultVariantsChooseTheVariant) {
  ASSERT_TRUE(Start());
  // Added after the start and before the load: default variants are consulted when a resource is
  // requested by its name alone.
  Service()->AddDefaultVariant("sd");
  const auto request = Load("");
  ASSERT_TRUE(request && request->IsSuccessful()) << (request ? request->Error() : "");
  EXPECT_EQ(request->LoadedTexture()->Width(), 4);
  EXPECT_EQ(server_.FileRequests("art-sd.png"), 1);
  // The extension comes with the download. For "hd", of which nothing is cached, the path further
  // down ends without one.
  EXPECT_EQ(Service()->GetCachedResourcePath("art"), Data("AssetBundles/art/sd.png").string());
  EXPECT_TRUE(Service()->IsResourceUpToDate("art"));
  EXPECT_FALSE(Service()->IsResourceUpToDate("art", "hd"));
  EXPECT_EQ(Service()->GetCachedResourcePath("art", "hd"), Data("AssetBundles/art/hd").string());
  EXPECT_TRUE(Logged(Severity::Info, "Downloading resource \"art\" variant \"sd\" from remote server..."));

  // Loaded again: from the cache, no transfer.
  EXPECT_TRUE(Load("sd")->IsSuccessful());
  EXPECT_EQ(server_.FileRequests("art-sd.png"), 1);
  EXPECT_TRUE(Logged(Severity::Info, "Loading resource \"art\" variant \"sd\" from local cache..."));
}

TEST_F(ConfiguredResource, NamesThatAreNotConfiguredAreArgumentErrors) {
  ASSERT_TRUE(Start());
  // No default variant has been added in this test, so the name alone cannot choose between "hd"
  // and "sd".
  EXPECT_EQ(ArgumentError([&] { Service()->LoadTexture("art"); }),
            "Resource with identifier \"art\" contains at least one variant. None from default variants were found. "
            "Use GetVariant with variantName instead.");
  EXPECT_EQ(ArgumentError([&] { Service()->LoadTexture("none"); }),
            "Could not find resource named \"none\" in Assets config.");
  EXPECT_EQ(ArgumentError([&] { Service()->IsResourceUpToDate("art", "xl"); }),
            "Variant with identifier \"xl\" does not exist in \"art\" resource.");
  // Without throwing the forms do nothing and answer neutrally.
  EXPECT_EQ(Service()->LoadTexture("none"), nullptr);
  // "art" still has no variant to choose here; the query answers false instead of raising the
  // error.
  EXPECT_FALSE(Service()->IsDownloadingResource("art"));
}

TEST_F(ConfiguredResource, SecondRequestWhileDownloadingFailsWith402) {
  ASSERT_TRUE(Start());
  int failed = 0;
  // The last callback is the one for failure. The test runs no frames until after the
  // cancellation, so this download stays active while the other requests are made.
  Service()->DownloadResource("slow", {}, {}, [&](Assets::IAssetFileDownloadRequest&) { ++failed; });
  EXPECT_TRUE(Service()->IsDownloadingResource("slow"));
  const auto second = Service()->LoadTexture("slow");
  ASSERT_TRUE(second);
  // The refusal is a finished request, not a null pointer, and it is complete on return without a
  // frame having run.
  EXPECT_TRUE(second->IsDone());
  EXPECT_EQ(second->StatusCode(), AssetsRequestStatusCode::AlreadyDownloading);
  EXPECT_EQ(second->Error(),
            "Another request is already downloading the resource variant. Check if any request is downloading the "
            "variant before starting the download. ");
  int alsoFailed = 0;
  Service()->DownloadResource("slow", {}, {}, [&](Assets::IAssetFileDownloadRequest& r) {
    EXPECT_EQ(r.StatusCode(), AssetsRequestStatusCode::AlreadyDownloading);
    ++alsoFailed;
  });
  // The failure callback has already run inside the call, so no waiting is needed.
  EXPECT_EQ(alsoFailed, 1);
  const auto running = Service()->GetCurrentDownloadRequest("slow");
  ASSERT_TRUE(running);
  // Cancelling takes effect at once for the status and the list of active downloads. The failure
  // callback of the first download may come with a later frame, which is why its count is waited
  // for below.
  Service()->CancelDownload("slow");
  EXPECT_EQ(running->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
  EXPECT_FALSE(Service()->IsDownloadingResource("slow"));
  ASSERT_TRUE(RunUntil([&] { return failed == 1; }));
  // With nothing left to cancel, the call only logs a warning.
  Service()->CancelDownload("slow");
  EXPECT_TRUE(Logged(Severity::Warning, "There is no asset download request being active for the resource: slow."));
}

TEST_F(ConfiguredResource, ShippedCopyWins) {
  // The width of 2 differs from both served images, so a texture of that width can only be the
  // shipped copy.
  Put("content/Shipped/art.png", Image(2, 2));
  // The variant names no required version, and 2 counts as higher than what is required. The copy
  // is used all the same, with a warning.
  Configure(R"("identifier": "hd", "serverRelativePath": "art-hd.png", "streamingAssetsPath": "Shipped/art.png",
               "versionInStreamingAssets": 2)",
            R"("identifier": "sd", "serverRelativePath": "art-sd.png")");
  ASSERT_TRUE(Start());
  const auto request = Load("hd");
  ASSERT_TRUE(request->IsSuccessful()) << request->Error();
  EXPECT_EQ(request->LoadedTexture()->Width(), 2);
  EXPECT_EQ(server_.FileRequests("art-hd.png"), 0);
  EXPECT_TRUE(Service()->IsResourceUpToDate("art", "hd"));
  EXPECT_TRUE(Logged(Severity::Warning,
                     "Resource \"art\" variant \"hd\" version in streaming assets is higher than required. It can "
                     "cause unexpected error in future updates."));
  EXPECT_TRUE(Logged(Severity::Info, "Loading resource \"art\" variant \"hd\" from streaming assets..."));
}

TEST_F(ConfiguredResource, EmptyShippedCopyCountsAsMissing) {
  // The file exists but holds no bytes, so a check for existence alone would accept it.
  Put("content/Shipped/art.png", "");
  Configure(R"("identifier": "hd", "serverRelativePath": "art-hd.png", "streamingAssetsPath": "Shipped/art.png")",
            R"("identifier": "sd", "serverRelativePath": "art-sd.png")");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Service()->IsResourceUpToDate("art", "hd"));
  EXPECT_TRUE(Load("hd")->IsSuccessful());
  // The load falls back to the server instead of failing on the empty file.
  EXPECT_EQ(server_.FileRequests("art-hd.png"), 1);
}

TEST_F(ConfiguredResource, CopyAtTheOlderLocationIsMoved) {
  // The older location follows the server path, here AssetBundles/old/art-hd, while the present
  // one follows the resource and variant names, AssetBundles/art/hd.
  Configure(R"("identifier": "hd", "serverRelativePath": "old/art-hd")",
            R"("identifier": "sd", "serverRelativePath": "art-sd.png")");
  ASSERT_TRUE(Start());
  // Written after Start, when the start-up housekeeping has already run and can no longer remove
  // the entry before Load finds it.
  PutEntry("AssetBundles/old/art-hd", 1, ".png", Image(3, 3));
  const auto request = Load("hd");
  ASSERT_TRUE(request->IsSuccessful()) << request->Error();
  // The server has no image of width 3, so this one must be the moved copy.
  EXPECT_EQ(request->LoadedTexture()->Width(), 3);
  EXPECT_TRUE(Logged(Severity::Info, "Moving resource \"art\" variant \"hd\" to the new path..."));
  EXPECT_TRUE(Exists("AssetBundles/art/hd.png"));
  // The metadata has to move together with the file, because it records the version and the
  // extension of the entry.
  EXPECT_TRUE(Exists("AssetBundles/art/hd.meta"));
  EXPECT_FALSE(Exists("AssetBundles/old/art-hd.meta"));
}

TEST_F(ConfiguredResource, DownloadedPngSurvivesARestart) {
  ASSERT_TRUE(Start());
  // Empty until a callback runs, which keeps "no answer yet" apart from a failure.
  std::optional<bool> done;
  Service()->DownloadResource(
      "art", "hd", {}, [&](Assets::IAssetFileDownloadRequest&) { done = true; },
      [&](Assets::IAssetFileDownloadRequest&) { done = false; });
  ASSERT_TRUE(RunUntil([&] { return done.has_value(); }));
  ASSERT_TRUE(*done);
  // The second start knows the entry only from disk, and its housekeeping must keep it because
  // "art" still configures "hd".
  NewProcess();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Exists("AssetBundles/art/hd.png"));
  EXPECT_TRUE(Service()->IsResourceUpToDate("art", "hd"));
  EXPECT_TRUE(Load("hd")->IsSuccessful());
  // Still the one transfer from before the restart, so the load was answered from the cache.
  EXPECT_EQ(server_.FileRequests("art-hd.png"), 1);
  Service()->DeleteCachedResource("art", "hd");
  // Deleting the only cached variant also removes the folder it leaves empty.
  EXPECT_FALSE(Exists("AssetBundles/art"));
}

struct HostileCase {
  const char* name;
  std::string resource;  // members of the resource's default variant follow
  std::string variant;
  std::string error;
};
std::string CaseName(const HostileCase& c) { return c.name; }
// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// The first three cases are refused for the identifier, the other two for a path under the
// harmless identifier "ok". In "/x/../../../victim" one step goes down and three go up, which ends
// two levels above the base. The control character is reported in escaped form, as \x07.
const HostileCase kHostileCases[] = {
    {"ResourceClimbsOut", "../../victim", "",
     "Refused resource identifier '../../victim': it must not name \".\" or \"..\"."},
    {"ResourceIsAbsolute", "/tmp/victim", "", "Refused resource identifier '/tmp/victim': it is an absolute path."},
    {"ResourceHasControlCharacter", "a\u0007b", "",
     "Refused resource identifier 'a\\x07b': it holds a control character."},
    {"ServerPathClimbsOut", "ok", R"("serverRelativePath": "/x/../../../victim")",
     "Refused server path '/x/../../../victim': it must not name \".\" or \"..\"."},
    {"ShippedPathClimbsOut", "ok", R"("streamingAssetsPath": "../victim")",
     "Refused shipped copy path '../victim': it must not name \".\" or \"..\"."},
};

class HostileConfiguration : public ConfiguredResource, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileConfiguration, IsRefusedAndTouchesNothingOutsideTheCache) {
  const HostileCase& c = GetParam();
  // Replaces the section the fixture constructor wrote. Enquote keeps the JSON valid for
  // identifiers that hold a control character, so the refusal comes from the service and not from
  // the parser.
  SetSection(R"("serverConfig": {"url": ")" + server_.Url("/files/") + R"("}, "resources": [{"identifier": )" +
             Serialization::Json::Json::Enquote(c.resource) + R"(, "defaultVariant": {)" + c.variant + "}}]");
  // The file and its well-formed metadata look like a cache entry but lie beside the cache
  // folders, so a deletion or an overwrite through a climbing path would show.
  Put("victim", "sentinel");
  Put("victim.meta", R"({"fileVersion":9,"mimeType":"","fileExtension":""})");
  // The start itself succeeds; a bad name is refused when the resource is used.
  ASSERT_TRUE(Start());
  const std::string& id = c.resource;
  EXPECT_EQ(ArgumentError([&] { Service()->LoadTexture(id); }), c.error);
  EXPECT_EQ(ArgumentError([&] { Service()->DeleteCachedResource(id); }), c.error);
  EXPECT_EQ(ArgumentError([&] { Service()->DownloadResource(id); }), c.error);
  EXPECT_EQ(ArgumentError([&] { Service()->IsResourceUpToDate(id); }), c.error);
  // The same calls with throwing off must also do nothing, although no exception stops them.
  Service()->DeleteCachedResource(id);
  Service()->DownloadResource(id);
  // Gives a download that was started by mistake the time to reach the server or the disk before
  // the checks.
  RunFrames(20);
  EXPECT_EQ(Read("victim"), "sentinel");
  EXPECT_TRUE(Exists("victim.meta"));
  EXPECT_EQ(server_.FileRequests("victim"), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, HostileConfiguration, ::testing::ValuesIn(kHostileCases), Testing::NameOfCase{});

}  // namespace
}  // namespace Halvorn
