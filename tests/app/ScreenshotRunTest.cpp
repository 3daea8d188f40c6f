// A run on SDL's off-screen driver saves the window's picture after its last frame.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/launch/GameRun.h"
#include "engine/files/ApplicationPaths.h"
#include "engine/prefs/Preferences.h"

namespace App {
namespace {

// Runs the game inside the test process through RunGame, so its exit code and its two output
// streams can be read directly. A test writes a Boot scene where it needs one, adjusts the result
// of Options and checks err_ for the headless fallback before judging the result.
class GlRenderRun : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the GL drivers keep allocations they never free
#endif
    // The process id keeps test processes running side by side apart. Tests within one process get
    // the same name, so whatever is left under it is removed first.
    folder_ = std::filesystem::temp_directory_path() /
              ("velmora-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "content" / "Scenes");
    // A machine with a display keeps its own video driver. The variable stays set for the rest of
    // the process.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  void TearDown() override {
    // Preferences and paths are process-wide, so they are reset before their folder goes and
    // before the next test runs.
    Engine::Preferences::Reset();
    Engine::Paths::Reset();
    std::filesystem::remove_all(folder_);
#if defined(__SANITIZE_ADDRESS__)
    // Pairs with the disable in SetUp; the leak checker needs these calls balanced.
    __lsan_enable();
#endif
  }

  LaunchOptions Options() {
    LaunchOptions options;
    options.frames = 5;
    options.dataDir = folder_ / "data";
    options.contentDir = folder_ / "content";
    options.seed = 3;
    options.screenshot = folder_ / "shot.png";
    return options;
  }

  std::filesystem::path folder_;
  std::ostringstream out_, err_;
};

TEST_F(GlRenderRun, TheScreenshotShowsWhatTheBootScenesCameraDrew) {
  std::ofstream(folder_ / "content" / "Scenes" / "Boot.json") << R"({"format": "scene", "version": 1, "objects": [
    {"name": "Eye", "tag": "MainCamera", "components": [
      {"type": "Engine.Camera", "fields": {"backgroundColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}}}]}]})";
  const int code = RunGame(Options(), out_, err_);
  // Where no window can be opened the run carries on headless and no picture can be expected, so
  // this check has to come before those on the exit code and the file.
  if (err_.str().find("running headless") != std::string::npos) GTEST_SKIP() << "no window here: " << err_.str();
  ASSERT_EQ(code, kExitOk) << err_.str();
  int width = 0, height = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, which is why the offsets
  // below step by 4.
  stbi_uc* pixels = stbi_load((folder_ / "shot.png").string().c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << out_.str();
  EXPECT_GT(width, 0);
  // Two opposite corners and the centre stand for the whole picture. In a 540 by 960 one the
  // centre (270, 480) starts at byte (480 * 540 + 270) * 4 = 1037880.
  for (const auto& [x, y] : {std::pair{0, 0}, {width / 2, height / 2}, {width - 1, height - 1}}) {
    const stbi_uc* p =
        pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // The background of 1, 0.5, 0 becomes 255, 127.5, 0 in bytes; the tolerance of 2 allows either
    // rounding of the half.
    EXPECT_NEAR(p[0], 255, 2);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_NEAR(p[2], 0, 2);
  }
  stbi_image_free(pixels);
}

TEST_F(GlRenderRun, AScreenshotThatCannotBeWrittenFailsTheRunAndSaysSo) {
  std::ofstream(folder_ / "content" / "Scenes" / "Boot.json") << R"({"format": "scene", "version": 1, "objects": []})";
  LaunchOptions options = Options();
  // The parent folder does not exist, so the run itself works and just the saving of the picture
  // fails.
  options.screenshot = folder_ / "no-such-folder" / "shot.png";
  const int code = RunGame(options, out_, err_);
  if (err_.str().find("running headless") != std::string::npos) GTEST_SKIP() << "no window here: " << err_.str();
  EXPECT_EQ(code, kExitFailure);
  EXPECT_NE(err_.str().find("no picture saved to"), std::string::npos) << err_.str();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "preferences.sqlite"));  // the run's data is kept
}

TEST_F(GlRenderRun, AHeadlessRunRefusesAScreenshot) {
  LaunchOptions options = Options();
  options.headless = true;
  EXPECT_EQ(RunGame(options, out_, err_), kExitUsage);
  EXPECT_NE(err_.str().find("--screenshot needs a window"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace App
