/*
 * Checks the input service's handling of the event system object: whether it is created follows
 * from the configuration, it outlives scene loads, and it is gone once the service stops. Each
 * test starts a service from a JSON text and stops it through the base interface before the next
 * one starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/SceneSource.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/input/InputConfig.h"
#include "framework/core/input/InputService.h"
#include "framework/core/json/Json.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Input {
namespace {

class InputServiceTest : public ::testing::Test {
 protected:
  InputServiceTest() {
    // The config types are registered before Started turns any JSON into a config.
    Config::RegisterConfigTypes();
    InputConfig::RegisterTypes();
    auto source = std::make_shared<Engine::FunctionSceneSource>();
    source->Add("Level", [](Engine::Scene, std::string&) { return true; });
    frames_.Scenes().SetSceneSource(source);
  }

  // A started service over `configJson` (empty: no configuration at all).
  std::shared_ptr<InputService> Started(const std::string& configJson) {
    std::shared_ptr<Config::Config> config = configJson.empty() ? nullptr : Testing::ConfigFromJson(configJson);
    // The service gets a function that returns the config, not the config itself. The captured
    // pointer keeps the config alive as long as that function; with no configuration, the function
    // exists but returns null.
    auto service = std::make_shared<InputService>([config] { return config; });
    static_cast<ICoreServiceBase&>(*service).Initialize();
    return service;
  }
  static void Stop(InputService& service) { static_cast<ICoreServiceBase&>(service).Deinitialize(); }

  Testing::LogCapture log_;
  Testing::HeadlessFrames frames_;
};

TEST_F(InputServiceTest, CreatesTheEventSystemUnlessConfiguredNotTo) {
  struct Case {
    const char* config;
    bool created;
  };
  // Creation is the default: no config, a config without the input section and an explicit true
  // all lead to it. Only an explicit false prevents it.
  const Case cases[] = {
      {"", true},
      {R"({"other":{}})", true},
      {R"({"inputConfig":{"createEventSystem":true}})", true},
      {R"({"inputConfig":{"createEventSystem":false}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    auto service = Started(c.config);
    ASSERT_EQ(service->EventSystem() != nullptr, c.created);
    if (c.created) {
      EXPECT_EQ(service->EventSystem()->Name(), InputService::EventSystemObjectName);
      EXPECT_NE(service->EventSystem()->GetComponent<Engine::EventSystem>(), nullptr);
      EXPECT_NE(service->EventSystem()->GetComponent<Engine::StandaloneInputModule>(), nullptr);
    }
    Stop(*service);
    // A frame passes before the lookup by name, and the next case then starts without this one's
    // object.
    frames_.Run(1);
    EXPECT_EQ(Engine::GameObject::Find(InputService::EventSystemObjectName), nullptr);
  }
}

TEST_F(InputServiceTest, EventSystemSurvivesSceneLoadsUntilTheServiceStops) {
  auto service = Started("");
  Engine::GameObject* eventSystem = service->EventSystem();
  ASSERT_TRUE(frames_.Scenes().LoadScene("Level"));
  frames_.Run(1);
  EXPECT_EQ(service->EventSystem(), eventSystem);
  Stop(*service);
  EXPECT_EQ(service->EventSystem(), nullptr);

  auto other = Started("");
  // Here the object is destroyed behind the service's back. The service must then report null
  // instead of a stale pointer, and Stop has to cope with the missing object.
  Engine::Object::Destroy(*other->EventSystem());
  frames_.Run(1);
  EXPECT_EQ(other->EventSystem(), nullptr);
  Stop(*other);
}

}  // namespace
}  // namespace Halvorn::Input
