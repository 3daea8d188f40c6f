// A process killed at any moment while it saves a data container in a loop must leave a store
// from which the container loads, holding a generation no older than the last save it reported.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "framework/data/containers/DataContainerUtility.h"
#include "tests/support/KilledSaver.h"
#include "tests/support/StoreFixture.h"

namespace Halvorn::Data {
namespace {

class DataCrashTest : public Testing::StoreTest {};

TEST_F(DataCrashTest, KilledWhileSavingLeavesAContainerThatLoads) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  Configuration::DataConfigNode node;
  const auto& configuration = *node.dataContainers.front();
  for (int attempt = 0; attempt < 25; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Engine::Preferences::Reset();
    store_.reset();
    const Halvorn::Testing::KilledRun run =
        Halvorn::Testing::RunAndKill(HALVORN_DATA_SAVE_LOOP, folder_, std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(run.failure, "");
    Open();
    auto container =
        DataContainerUtility::CreateForStack(configuration, *configuration.CurrentDataContainerDefinition(), "");
    container->Initialize(false, [](bool) {});
    PropertyDataMap loaded;
    ASSERT_TRUE(container->TryLoadAll(loaded, nullptr));
    ASSERT_TRUE(loaded.count("generation"));
    const auto generation =
        std::dynamic_pointer_cast<SmartProperty<std::int32_t>>(loaded.at("generation")->Property())->Value();
    EXPECT_GE(generation, run.lastReported);
    EXPECT_LE(generation, run.lastReported + 1);
  }
}

}  // namespace
}  // namespace Halvorn::Data
