// The framework started through Core from the packaged configuration: the services read their
// sections as typed nodes of Core::Config(), and a later patch reaches the nodes they hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/scene/SceneSource.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/activity/ActivityService.h"
#include "framework/core/activity/ActivityTypes.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/hostix/HostixTypes.h"
#include "framework/core/input/InputService.h"
#include "framework/core/input/InputTypes.h"
#include "framework/core/json/Json.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceTypes.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackagedConfig.h"

namespace Halvorn {
namespace {

// Core is global state, so each test builds it up from empty registries and takes it down again.
// The configuration loader refers back to this fixture, which must stay alive until Core has been
// reset.
class CorePackagedConfigTest : public ::testing::Test {
 protected:
  CorePackagedConfigTest() {
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    Hostix::RegisterHostixTypes();
    Input::RegisterInputTypes();
    RegisterActivityTypes();
    Core::ResetForTests();
    // The text is parsed on every load, so a test can change configText_ and the next start uses
    // it.
    Core::SetConfigLoader([this] { return Testing::ConfigFromJson(configText_); });
    auto source = std::make_shared<Engine::FunctionSceneSource>();
    // The scene has no content; its builder just reports success, so that there is a loaded scene
    // before Core starts.
    source->Add("Boot", [](Engine::Scene, std::string&) { return true; });
    frames_.Scenes().SetSceneSource(source);
    frames_.Scenes().LoadScene("Boot");
  }
  ~CorePackagedConfigTest() override {
    // Runs before the members are destroyed, while the text the loader reads and the frames still
    // exist.
    Core::ResetForTests();
    Exceptions::ResetForTests();
  }

  bool Start() {
    std::optional<bool> result;
    Core::Initialize([&](bool ok) { result = ok; });
    // Runs frames only while the answer is outstanding, at most 20. Without an answer by then the
    // start counts as failed, so a hanging service fails the test instead of blocking it.
    for (int i = 0; i < 20 && !result; ++i) frames_.Run();
    return result.value_or(false);
  }
  // Needs a started Core, because it updates the configuration that Core holds.
  static void Patch(const std::string& patch) {
    Core::Config()->Update(*Serialization::Json::Json::GetPropertyTreeFromJson(patch));
  }

  std::string configText_ = Testing::PackagedConfig();
  Testing::LogCapture log_;
  Testing::HeadlessFrames frames_;
};

TEST_F(CorePackagedConfigTest, APatchReachesTheNodesTheRunningServicesHold) {
  ASSERT_TRUE(Start());
  // Core hands out interfaces, and the settings nodes are read through the concrete services.
  const auto input = std::dynamic_pointer_cast<Input::InputService>(Core::Input());
  const auto activity = std::dynamic_pointer_cast<ActivityService>(Core::Activity());
  ASSERT_NE(input, nullptr);
  ASSERT_NE(activity, nullptr);
  // Taken before the patch, so that the same pointers can afterwards prove that the nodes were
  // changed in place and not replaced.
  const auto inputNode = input->Settings();
  const auto activityNode = activity->Settings();
  // The services hold the configuration's own nodes, not copies.
  EXPECT_EQ(Core::Config()->GetDeserializedPropertyTree<Input::InputConfig>("inputConfig"), inputNode);
  EXPECT_EQ(Core::Config()->GetDeserializedPropertyTree<ActivityConfig>("activityConfig"), activityNode);
  EXPECT_TRUE(inputNode->createEventSystem);
  EXPECT_EQ(activityNode->activityStateKey, "activity");
  int inputUpdates = 0;
  int activityUpdates = 0;
  // The connections are declared after the counters their lambdas write to, and so are destroyed
  // before them.
  const Engine::ScopedConnection a = inputNode->UpdatedExternally.Connect([&] { ++inputUpdates; });
  const Engine::ScopedConnection b = activityNode->UpdatedExternally.Connect([&] { ++activityUpdates; });

  // Both values differ from the packaged ones checked above, true and "activity", so the new
  // values can only come from the patch.
  Patch(R"({"inputConfig":{"createEventSystem":false},"activityConfig":{"activityStateKey":"busy"}})");

  EXPECT_EQ(input->Settings(), inputNode);
  EXPECT_EQ(activity->Settings(), activityNode);
  EXPECT_FALSE(inputNode->createEventSystem);
  EXPECT_EQ(activityNode->activityStateKey, "busy");
  // One patch gives one notification per node, even though it touches both sections.
  EXPECT_EQ(inputUpdates, 1);
  EXPECT_EQ(activityUpdates, 1);
}

TEST_F(CorePackagedConfigTest, AMissingSectionIsLoggedAndItsServiceStartsOnDefaults) {
  for (const char* key : {"inputConfig", "activityConfig"}) {
    SCOPED_TRACE(key);
    // Each round begins with the full packaged configuration, so exactly one section is missing at
    // a time.
    auto config = Testing::ConfigFromJson(Testing::PackagedConfig());
    ASSERT_TRUE(config->RemovePropertyTree(key));
    // The reduced tree goes back to text because the loader builds its configuration from
    // configText_.
    configText_ = Serialization::Json::Json::GetJsonFromPropertyTree(*config);
    log_.Clear();

    ASSERT_TRUE(Start());

    const std::string line = std::string("Could not find property tree data under ") + key + ". Defaulting values!";
    const auto messages = log_.Messages();
    // The defaults equal the packaged values, so the checks below would also pass with the section
    // present; this count is what proves it was missing, and that it was reported only once.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << line;
    EXPECT_TRUE(std::dynamic_pointer_cast<Input::InputService>(Core::Input())->Settings()->createEventSystem);
    EXPECT_EQ(std::dynamic_pointer_cast<ActivityService>(Core::Activity())->Settings()->activityStateKey, "activity");
    Core::Deinitialize();
    // The stop may need some frames; the next round must not begin while Core is still
    // initialized.
    for (int i = 0; i < 5 && Core::IsInitialized(); ++i) frames_.Run();
  }
}

}  // namespace
}  // namespace Halvorn
