/*
 * Runs headless games in-process through RunGame and judges them by exit code, by the text written
 * to the two streams and by the files left behind. Every run keeps its data in a folder of the
 * test's own, which is removed afterwards. Preferences and Paths hold global state that outlasts a
 * run, so they are reset at the end of a test and also between the broken-scene cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/launch/GameRun.h"
#include "engine/files/ApplicationPaths.h"
#include "engine/prefs/Preferences.h"

namespace App {
namespace {

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests of this fixture do not share data.
    folder_ = std::filesystem::temp_directory_path() /
              ("velmora-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left under the same name.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    // The preferences store lies inside folder_, so the global state is reset before the folder is
    // deleted.
    Engine::Preferences::Reset();
    Engine::Paths::Reset();
    std::filesystem::remove_all(folder_);
  }

  // The seed is fixed because the expected first output line contains "seed 7".
  LaunchOptions Headless(std::int64_t frames) {
    LaunchOptions options;
    options.headless = true;
    options.frames = frames;
    options.dataDir = folder_ / "data";
    options.seed = 7;
    return options;
  }

  std::filesystem::path folder_;
  std::ostringstream out_, err_;
};

TEST_F(GameRunTest, HeadlessRunStopsAtItsFrameLimitAndKeepsItsStore) {
  EXPECT_EQ(RunGame(Headless(300), out_, err_), kExitOk) << err_.str();
  // The run's first and last lines, and between them what the framework's start prints: the first
  // start shows the privacy popup.
  const std::string output = out_.str();
  const std::string first =
      "velmora: headless run, seed 7, first scene Boot (2 root objects), data in " + (folder_ / "data").string() + "\n";
  // Searching backwards from position 0 can match only at 0, so this tests for a prefix.
  EXPECT_EQ(output.rfind(first, 0), 0u) << output;
  EXPECT_NE(output.find("velmora: privacy popup stays open; start with --accept-consent to accept it\n"),
            std::string::npos)
      << output;
  EXPECT_TRUE(output.ends_with("\nvelmora: ran 300 frames\n")) << output;
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "preferences.sqlite"));
}

TEST_F(GameRunTest, TheFirstSceneIsReadFromItsFileAndABrokenOneEndsTheRun) {
  const std::filesystem::path content = folder_ / "content";
  std::filesystem::create_directories(content / "Scenes");
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // RunGame reads it. Each call replaces the earlier content.
  auto writeBoot = [&](const std::string& text) { std::ofstream(content / "Scenes" / "Boot.json") << text; };
  LaunchOptions options = Headless(3);
  options.contentDir = content;

  // Three root objects, where the run without a content folder reports two, so the count proves
  // the file was used.
  writeBoot(R"({"format": "scene", "version": 1, "objects": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
  EXPECT_EQ(RunGame(options, out_, err_), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("first scene Boot (3 root objects)"), std::string::npos) << out_.str();

  struct Case {
    const char* name;
    std::string text;
  };
  // The first text is not complete JSON; the second is well formed but names an unknown component
  // type. Both must end in the same message.
  for (const Case& c : {Case{"truncated", R"({"format": "scene", "version": 1, "objects": [)"},
                        Case{"unknownComponent", R"({"format": "scene", "version": 1, "objects": [
                              {"name": "A", "components": [{"type": "Game.Nothing"}]}]})"}}) {
    SCOPED_TRACE(c.name);
    writeBoot(c.text);
    // Emptied so that the message found below comes from this case and not from the one before.
    err_.str("");
    EXPECT_EQ(RunGame(options, out_, err_), kExitFailure);
    EXPECT_NE(err_.str().find("the first scene 'Boot' could not be loaded"), std::string::npos) << err_.str();
    // TearDown runs once, after the whole loop, so each case resets the global state itself.
    Engine::Preferences::Reset();
    Engine::Paths::Reset();
  }
}

TEST_F(GameRunTest, UnusableInputScriptIsAUsageError) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "bad.txt") << "1 down 0 5 5\n2 tap 0 5 5\n";
  struct Case {
    std::filesystem::path script;
    std::string message;
  };
  const Case cases[] = {
      {folder_ / "bad.txt", "input script '" + (folder_ / "bad.txt").string() + "', line 2: unknown action 'tap'"},
      {folder_ / "missing.txt", "cannot read the input script '" + (folder_ / "missing.txt").string() + "'"},
  };
  for (const auto& c : cases) {
    LaunchOptions options = Headless(10);
    options.inputScript = c.script;
    // Fresh streams for each case let the last check show that a refused script leaves the normal
    // output empty.
    std::ostringstream out, err;
    EXPECT_EQ(RunGame(options, out, err), kExitUsage);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace App
