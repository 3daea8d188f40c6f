// A process killed at a random moment while it stores patch records in a loop must leave one
// whole record: a patch with its own counter-patch, never older than the last store it reported
// finished, and applied as such by the next start.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "framework/core/json/Json.h"
#include "tests/support/ConfigToolsFixture.h"
#include "tests/support/KilledSaver.h"
#include "tests/support/PatchGenerations.h"

namespace Halvorn::Testing {
namespace {

namespace Generations = PatchGenerations;

class ConfigPatchCrashTest : public ConfigToolsFixture {};

TEST_F(ConfigPatchCrashTest, KilledWhileStoringLeavesOneWholeRecord) {
  Package(Generations::Packaged);
  Put(persistent_ / "content" / "Core" / "config.json", Generations::Packaged);  // the saver's own
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);

  int previous = 0;
  for (int attempt = 0; attempt < 30; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Engine::Preferences::Reset();  // the killed process owns the store meanwhile
    const KilledRun run =
        RunAndKill(HALVORN_CONFIG_PATCH_SAVE_LOOP, persistent_, std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(run.failure, "");
    Relaunch();
    const auto config = ConfigTools::LoadConfig();
    ASSERT_TRUE(config);
    const int generation = std::stoi(ValueAt(*config, "game/gen").value_or("-1"));
    EXPECT_GE(generation, run.lastReported);
    EXPECT_LE(generation, run.lastReported + 1);
    EXPECT_GT(generation, previous);
    previous = generation;
    for (int k = 0; k < 3; ++k) {
      const std::string key = "k" + std::to_string(k);
      const std::string expected = key == Generations::ChangedKey(generation) ? std::to_string(generation) : "packaged";
      EXPECT_EQ(ValueAt(*config, "game/" + key), expected) << key;
    }
    EXPECT_EQ(Get(Stored(ConfigTools::LastPatchFilename)), Generations::Patch(generation));
    EXPECT_EQ(Get(Stored(ConfigTools::LastCounterPatchFilename)), Generations::CounterPatch(generation));
    EXPECT_EQ(Key(ConfigTools::LastPatchIdKey), ConfigTools::GetChecksum(Generations::Patch(generation)));
    EXPECT_FALSE(std::filesystem::exists(Stored("lastPatch.json.tmp")));
    EXPECT_FALSE(std::filesystem::exists(Stored("lastCounterPatch.json.tmp")));
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace Halvorn::Testing
