// The program, run as a player's machine runs it, keeps what was saved whatever ends or disturbs
// the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/prefs/Preferences.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace App {
namespace {

namespace fs = std::filesystem;
using Halvorn::Testing::ProgramRun;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SavedDataRunTest : public ::testing::Test {
 protected:
  fs::path Data() const { return folder_ / "data"; }
  fs::path Store() const { return Data() / std::string(Engine::Preferences::FileName); }

  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", Data().string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // A finished run of a few frames.
  int RunFrames(std::string& output) const {
    ProgramRun run(HALVORN_VELMORA, Args({"--frames", "3"}));
    const int code = run.ExitCode();
    output = run.Output();
    return code;
  }

  void SaveValue(const std::string& key, const std::string& value) const {
    auto store = Engine::Preferences::OpenInFolder(Data());
    store->SetString(key, value);
    ASSERT_TRUE(store->Save());
  }
  std::string SavedValue(const std::string& key) const {
    return Engine::Preferences::OpenInFolder(Data())->GetString(key, "missing");
  }

  Halvorn::Testing::TempFolder folder_;
};

TEST_F(SavedDataRunTest, ADamagedStoreIsNeitherWrittenOverNorReportedAsSaved) {
  std::string output;
  ASSERT_EQ(RunFrames(output), 0) << output;
  {
    auto store = Engine::Preferences::OpenInFolder(Data());
    for (int i = 0; i < 300; ++i) store->SetString("filler_" + std::to_string(1000 + i), std::string(200, 'f'));
    store->SetString("saved", "progress");
    ASSERT_TRUE(store->Save());
  }
  const std::size_t middle = fs::file_size(Store()) / 4096 / 2 * 4096;
  const std::string intact = ReadAll(Store());
  std::string damaged = intact;
  damaged.replace(middle, 4096, std::string(4096, '\xA5'));
  std::ofstream(Store(), std::ios::binary | std::ios::trunc) << damaged;

  EXPECT_EQ(RunFrames(output), 1) << output;
  EXPECT_NE(output.find("could not be read whole"), std::string::npos) << output;
  EXPECT_NE(output.find("nothing was saved"), std::string::npos) << output;
  EXPECT_NE(output.find("is damaged"), std::string::npos) << output;
  EXPECT_EQ(ReadAll(Store()), damaged);
  EXPECT_TRUE(fs::exists(Data() / "PreferenceStoreDump"));

  // Once the file is whole again, everything is there and saving works.
  std::ofstream(Store(), std::ios::binary | std::ios::trunc) << intact;
  EXPECT_EQ(RunFrames(output), 0) << output;
  EXPECT_EQ(SavedValue("saved"), "progress");
}

}  // namespace
}  // namespace App
