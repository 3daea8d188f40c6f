// A seeded headless run repeats exactly: two runs with the same seed write the same output.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(SeededRun, TwoHeadlessRunsWithOneSeedWriteTheSameOutput) {
  Halvorn::Testing::TempFolder folder;
  const std::string data = (folder / "data").string();
  std::string outputs[2];
  for (std::string& output : outputs) {
    std::filesystem::remove_all(data);
    Halvorn::Testing::ProgramRun run(HALVORN_VELMORA,
                                     {"--headless", "--frames", "60", "--seed", "7", "--data-dir", data});
    ASSERT_EQ(run.ExitCode(), 0) << run.Output();
    output = run.Output();
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_NE(outputs[0].find("seed 7, first scene Boot"), std::string::npos) << outputs[0];
}

}  // namespace
