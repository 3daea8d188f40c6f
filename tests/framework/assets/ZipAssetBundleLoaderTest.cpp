// The engine's bundle loads over our archives: one entry per frame, then the bundle is among the
// loaded ones; files that are missing, too large, no archive or hostile end the load at once
// with the reason; a load without a scene system to run its frames ends the same way.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/AssetBundle.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/assets/bundles/ZipAssetBundleLoader.h"
#include "tests/framework/assets/BundleArchive.h"
#include "tests/support/CaseNames.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/TempFolder.h"

namespace Halvorn {
namespace {

using Assets::ZipAssetBundleLoader;
using Engine::AssetBundle;
using Testing::BuildBundle;

// The destructor body runs before the members go, so bundles are unloaded while the temp folder is
// still there. The loaded bundles are shared by the whole process: one left behind would make the
// next load of that name fail with "already loaded" and break the checks on an empty list.
class BundleLoader : public testing::Test {
 protected:
  BundleLoader() { Assets::RegisterAssetsTypes(); }
  ~BundleLoader() override { AssetBundle::UnloadAll(false); }

  std::string Write(const std::string& name, const std::string& bytes) const { return folder_.Write(name, bytes); }

  Testing::TempFolder folder_;
  // Loads need something to run their frames. BundleLoaderWithoutFrames leaves this out and gets
  // the "no scene system" error instead.
  Testing::HeadlessFrames frames_;
  ZipAssetBundleLoader loader_;
};

TEST_F(BundleLoader, UnpacksOneEntryPerFrameThenJoinsTheLoadedBundles) {
  const std::string path = Write(
      "levels.bundle", BuildBundle("levels", {{"Levels/One.json", "1"}, {"Levels/Two.json", "2"}, {"Red.txt", "r"}}));
  const auto request = loader_.LoadFromFileAsync(path);
  int completed = 0;
  auto connection = request->Completed.Connect([&] { ++completed; });
  // No frame has run yet, so the request is still open and the bundle cannot be found by name.
  EXPECT_FALSE(request->IsDone());
  EXPECT_FALSE(AssetBundle::Find("levels"));

  std::vector<float> progress;
  // The limit of 20 frames keeps a load that never ends from hanging the test; the assert after
  // the loop then fails.
  while (!request->IsDone() && progress.size() < 20) {
    frames_.Run();
    progress.push_back(request->Progress());
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_GE(progress.size(), 4u);  // three entries, then the end
  // Progress may stand still between two frames but must not go back.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
  // The loop went on after this sample, so the request was not done when it was taken and must not
  // have claimed full progress.
  EXPECT_LT(progress[progress.size() - 2], 1.0f);
  EXPECT_EQ(completed, 1);
  ASSERT_TRUE(request->Bundle()) << request->Error();
  EXPECT_EQ(AssetBundle::Find("levels"), request->Bundle());
  std::string error;
  const auto bytes = request->Bundle()->ReadEntry("Red.txt", error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "r");

  // A second bundle of the same name cannot join.
  const auto again = loader_.LoadFromFileAsync(path);
  // Unlike the cases of UnloadableFile, this refusal may take some frames, as the file itself is a
  // good archive.
  for (int i = 0; i < 10 && !again->IsDone(); ++i) frames_.Run();
  ASSERT_TRUE(again->IsDone());
  EXPECT_FALSE(again->Bundle());
  EXPECT_NE(again->Error().find("already loaded"), std::string::npos) << again->Error();
  // The refused load must leave the first bundle as the single one in the list.
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

struct FileCase {
  // Also what PrintTo writes, so a failing case is reported by this word.
  const char* name;
  // Makes the file in `folder` and answers its path.
  std::string (*make)(const Testing::TempFolder& folder);
  // Part of the expected error text, not the whole of it.
  const char* reason;
};
std::string CaseName(const FileCase& c) { return c.name; }
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

const FileCase kFileCases[] = {
    {"Missing", [](const Testing::TempFolder& folder) { return (folder / "none.bundle").string(); }, "cannot be read"},
    {"NoArchive", [](const Testing::TempFolder& folder) { return folder.Write("text.bundle", "plain text").string(); },
     "no zip archive"},
    {"LargerThanABundleMayBe",
     [](const Testing::TempFolder& folder) {
       // Sparse: the size is refused before anything is read.
       const auto path = folder.Write("huge.bundle", "");
       // One byte over the limit is the smallest size that has to be refused.
       std::filesystem::resize_file(path, ZipAssetBundleLoader::MaxArchiveBytes + 1);
       return path.string();
     },
     "more than a bundle may"},
    {"EntryLeavingItsFolder",
     [](const Testing::TempFolder& folder) {
       // The archive itself is well formed; the entry name points above the target folder, and the
       // error has to quote that name.
       return folder.Write("evil.bundle", BuildBundle("evil", {{"../x", "escape"}})).string();
     },
     "../x"},
};

class UnloadableFile : public BundleLoader, public testing::WithParamInterface<FileCase> {};

TEST_P(UnloadableFile, EndsTheLoadAtOnceWithTheReason) {
  const std::string path = GetParam().make(folder_);
  const auto request = loader_.LoadFromFileAsync(path);
  // No frame has run since the call, so the failure must already be known when LoadFromFileAsync
  // returns.
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Bundle());
  EXPECT_NE(request->Error().find(path), std::string::npos) << request->Error();
  EXPECT_NE(request->Error().find(GetParam().reason), std::string::npos) << request->Error();
  // Gives a load that wrongly went on in the background the chance to show up in the list.
  frames_.Run(3);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, UnloadableFile, testing::ValuesIn(kFileCases), Testing::NameOfCase{});

// Uses no fixture, since BundleLoader would bring the frames along. The archive is a valid one,
// which leaves the lack of frames as the reason to fail.
TEST(BundleLoaderWithoutFrames, EndsTheLoadAtOnce) {
  Assets::RegisterAssetsTypes();
  Testing::TempFolder folder;
  const auto path = folder.Write("levels.bundle", BuildBundle("levels", {{"a.txt", "a"}}));
  ZipAssetBundleLoader loader;
  const auto request = loader.LoadFromFileAsync(path.string());
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Bundle());
  EXPECT_NE(request->Error().find("no scene system"), std::string::npos) << request->Error();
}

}  // namespace
}  // namespace Halvorn
