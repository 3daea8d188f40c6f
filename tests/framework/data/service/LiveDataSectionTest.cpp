// The data service runs on the live "data" node: a patch of the section while the service runs
// changes what clearing, saving and batching do.

#include <gtest/gtest.h>

#include "tests/support/DataServiceFixture.h"
#include "tests/support/RaiseEvent.h"

namespace Halvorn::Data {
namespace {

class LiveDataSectionTest : public Testing::ServiceTest {
 protected:
  static void Patch(std::string_view json) {
    // The update goes into the running configuration, so no restart is needed for the service to
    // see it.
    Core::Config()->Update(*Serialization::Json::Json::GetPropertyTreeFromJson(json));
  }
  // Wraps the fields as the first entry of the container list: "savingMode":2 becomes
  // {"data":{"dataContainers":[{"savingMode":2}]}}. The entry has no key, so it reaches "Local" by
  // its place in the list.
  static void PatchLocal(const std::string& fields) { Patch(R"({"data":{"dataContainers":[{)" + fields + "}]}}"); }
  // Raises the host's pause event by hand, the trigger on which mode 0 saves.
  static void Pause() { Testing::RaiseEvent(Core::SceneBehaviourHost()->ApplicationPause, true); }
  // Looks in the store itself, so it tells whether a save has happened without loading anything.
  bool Stored() const { return store_->HasKey("chunk_0_0"); }
};

TEST_F(LiveDataSectionTest, SwitchingClearingOffRefusesClearAllUntilItIsOnAgain) {
  ASSERT_TRUE(Start());
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(50);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  Patch(R"({"data":{"allowClear":false}})");
  EXPECT_FALSE(Answer([](auto cb) { Core::Data()->ClearAll(cb); }));
  // The switch covers a single container as well as all of them.
  EXPECT_FALSE(Answer([](auto cb) { Core::Data()->Clear("Local", cb); }));
  EXPECT_TRUE(Core::Data()->ContainsPropertyKey("coins"));
  EXPECT_TRUE(
      Logged("'DataService' clearing properties is disabled in 'DataConfigNode'. Check remote config to "
             "change this."));
  NewProcess();
  ASSERT_TRUE(Start());
  // Coins comes back as 50 and not the default 0, so the refused clears did not touch the store.
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", 0)->Value(), 50);

  Patch(R"({"data":{"allowClear":true}})");
  EXPECT_TRUE(Answer([](auto cb) { Core::Data()->ClearAll(cb); }));
  EXPECT_FALSE(Core::Data()->ContainsPropertyKey("coins"));
}

TEST_F(LiveDataSectionTest, AChangedSavingModeChangesTheTriggers) {
  ASSERT_TRUE(Start());
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(5);
  // The value was set before the mode changed, so there is something to save, yet the pause must
  // leave the store empty in mode 2.
  PatchLocal(R"("savingMode":2)");
  Pause();
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(Logged("Attach events for 'Local'. Saving mode is 'ManualOnly'"));

  PatchLocal(R"("savingMode":0)");
  Pause();
  EXPECT_TRUE(Stored());

  PatchLocal(R"("savingMode":1)");
  Core::Data()->GetProperty<std::int32_t>("gems", 0)->SetValue(3);  // saved at creation and on change
  // Nothing asked for a save of gems, so the 3 found in the next run can only come from the saving
  // mode. A lost value would show as -1.
  NewProcess();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("gems", -1)->Value(), 3);
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", -1)->Value(), 5);
}

TEST_F(LiveDataSectionTest, BatchingSwitchedOnGathersSavesIntoAWindow) {
  ASSERT_TRUE(Start());
  // Fetched before the patch and used after it, which shows that the running controller changes
  // its batching in place.
  auto controller = Service()->GetController("Local");
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->Batcher().IsEnabled());
  // Even a duration of 0 opens a window: the request below waits until frames have run.
  PatchLocal(R"("enableSaveBatching":true,"saveBatchingDuration":0)");
  EXPECT_TRUE(controller->Batcher().IsEnabled());
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(5);
  std::optional<bool> saved;
  Core::Data()->Save("Local", [&](const std::string&, bool ok) { saved = ok; });
  EXPECT_TRUE(controller->Batcher().IsBatchInProgress());
  EXPECT_FALSE(saved.has_value());
  for (int i = 0; i < 20 && controller->Batcher().IsBatchInProgress(); ++i) frames_.Run();
  EXPECT_FALSE(controller->Batcher().IsBatchInProgress());
  // The end of the window starts the save, and its answer still has to come through the main
  // thread's queue.
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return saved.has_value(); }));
  EXPECT_EQ(saved, true);

  // Switched off with a request waiting: that request is saved, not dropped.
  saved.reset();
  Core::Data()->Save("Local", [&](const std::string&, bool ok) { saved = ok; });
  PatchLocal(R"("enableSaveBatching":false)");
  // Batching is off as soon as the patch is applied, while the answer of the waiting request may
  // come later.
  EXPECT_FALSE(controller->Batcher().IsEnabled());
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return saved.has_value(); }));
  EXPECT_EQ(saved, true);
}

}  // namespace
}  // namespace Halvorn::Data
