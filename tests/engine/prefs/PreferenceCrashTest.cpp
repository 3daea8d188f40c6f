// A process killed at a random moment while it saves in a loop must leave a store that opens and
// holds exactly one complete generation, never older than the last save it reported finished.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "engine/prefs/Preferences.h"
#include "tests/support/KilledSaver.h"
#include "tests/support/PreferenceGenerations.h"
#include "tests/support/TempFolder.h"

TEST(PreferenceCrash, KilledWhileSavingLeavesExactlyOneGeneration) {
  namespace Generations = Halvorn::Testing::PreferenceGenerations;
  Halvorn::Testing::TempFolder folder;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 15000);

  int previous = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const Halvorn::Testing::KilledRun run = Halvorn::Testing::RunAndKill(
        HALVORN_PREFERENCE_SAVE_LOOP, folder.Path(), std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(run.failure, "");
    auto store = Engine::Preferences::OpenInFolder(folder.Path());
    std::string problem;
    const auto generation = Generations::Check(*store, problem);
    ASSERT_TRUE(generation.has_value()) << problem;
    // A save that reported success is kept; the one running when the kill came may also be.
    EXPECT_GE(*generation, run.lastReported);
    EXPECT_LE(*generation, run.lastReported + 1);
    EXPECT_GT(*generation, previous);
    previous = *generation;
  }
}
