// The program, run as a player's machine runs it, keeps what was saved whatever ends or disturbs
// the run.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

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

// Every stop signal, at a random moment of the run, ends it with the normal quit and its save
// (or, before the data service started, at once with nothing to save): the saved value is always
// there afterwards, and the store reads whole.
TEST_F(SavedDataRunTest, StopSignalsAtAnyMomentLeaveTheSavedValue) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 150000);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  int orderly = 0;
  for (int run = 0; run < 24; ++run) {
    const int signal = signals[run % 4];
    SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(signal));
    SaveValue("generation", std::to_string(run));
    ProgramRun program(HALVORN_VELMORA, Args());
    // Half the runs are signalled once the run is under way, the rest at any moment from the start.
    if (run % 2 == 0) {
      ASSERT_TRUE(program.WaitFor("velmora: headless run")) << program.Output();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    program.Signal(signal);
    const int status = program.Wait();
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << program.Output();
      EXPECT_NE(program.Output().find("velmora: ran "), std::string::npos) << program.Output();
      ++orderly;
    } else {
      // Only a signal that came before there was anything to save may end the run at once.
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(program.Output().find("velmora: headless run"), std::string::npos) << program.Output();
    }
    auto store = Engine::Preferences::OpenInFolder(Data());
    EXPECT_FALSE(store->IsReadOnly()) << store->ReadOnlyReason();
    EXPECT_EQ(store->GetString("generation", "missing"), std::to_string(run));
    if (HasFailure()) break;
  }
  EXPECT_GE(orderly, 12);  // at least the runs signalled once under way
}

TEST_F(SavedDataRunTest, WithItsOutputClosedTheRunStillQuitsAndSaves) {
  SaveValue("generation", "7");
  ProgramRun program(HALVORN_VELMORA, Args());
  ASSERT_TRUE(program.WaitFor("velmora: headless run")) << program.Output();
  program.CloseOutput();  // every later write finds no reader
  program.Signal(SIGTERM);
  EXPECT_EQ(program.ExitCode(), 0);
  auto store = Engine::Preferences::OpenInFolder(Data());
  EXPECT_FALSE(store->IsReadOnly());
  EXPECT_EQ(store->GetString("generation", "missing"), "7");
  EXPECT_TRUE(store->HasKey("dict_formatter_meta_0")) << "the data service saved at the quit";
}

TEST_F(SavedDataRunTest, ASecondInstanceOnTheSameDataFolderIsRefused) {
  ProgramRun first(HALVORN_VELMORA, Args());
  ASSERT_TRUE(first.WaitFor("velmora: headless run")) << first.Output();
  {
    ProgramRun second(HALVORN_VELMORA, Args({"--frames", "3"}));
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_NE(
        second.Output().find("another instance of the program is using the data folder '" + Data().string() + "'"),
        std::string::npos)
        << second.Output();
  }
  first.Signal(SIGTERM);
  EXPECT_EQ(first.ExitCode(), 0) << first.Output();
  std::string output;
  EXPECT_EQ(RunFrames(output), 0) << output;
}

}  // namespace
}  // namespace App
